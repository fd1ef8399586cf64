// Icons and bitmaps of the program's resources.
#include "platform/ui/Resources.h"
#include "platform/ui/ResourceData.h"
#include "platform/ui/WinImpl.h"

#include <QApplication>
#include <QStyle>

#include <map>

using namespace platform;

// Finds pictures by resource id and makes icon and bitmap handles from their compiled-in PNG
// bytes. LoadIcon tries the compiled-in icon, then the style's standard icons once an application
// exists. It keeps each handle it makes, so later calls for the id return the same one; a miss is
// not kept, so an early call that fails can succeed later. Bitmap lookups fall back to an icon
// picture of the same id.
HICON LoadIcon(UINT id)
{
    static auto& icons = *new std::map<UINT, HICON>;
    auto it = icons.find(id);
    if (it != icons.end()) return it->second;
    QIcon icon;
    if (const ImageResourceData* r = FindImageResource(id, 0)) {
        QImage image;
        if (image.loadFromData(r->bytes, static_cast<int>(r->size))) icon = QIcon(QPixmap::fromImage(image));
    } else if (QApplication::instance()) {
        QStyle* style = QApplication::style();
        switch (id) {
        case IDI_ERROR: icon = style->standardIcon(QStyle::SP_MessageBoxCritical); break;
        case IDI_QUESTION: icon = style->standardIcon(QStyle::SP_MessageBoxQuestion); break;
        case IDI_WARNING: icon = style->standardIcon(QStyle::SP_MessageBoxWarning); break;
        case IDI_INFORMATION: icon = style->standardIcon(QStyle::SP_MessageBoxInformation); break;
        case IDI_APPLICATION: icon = style->standardIcon(QStyle::SP_DesktopIcon); break;
        default: break;
        }
    }
    if (icon.isNull()) return nullptr;
    HICON h = IconHandle(icon);
    icons.emplace(id, h);
    return h;
}

bool HasIconResource(UINT id)
{
    return FindImageResource(id, 0) != nullptr;
}

bool HasBitmapResource(UINT id)
{
    return FindImageResource(id, 1) != nullptr || FindImageResource(id, 0) != nullptr;
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    const ImageResourceData* r = FindImageResource(resourceId, 1);
    if (!r) r = FindImageResource(resourceId, 0);
    if (!r) return FALSE;
    QImage image;
    // Decoding comes before Replace, so a picture that cannot be read leaves the object's present
    // bitmap alone.
    if (!image.loadFromData(r->bytes, static_cast<int>(r->size))) return FALSE;
    Replace(NewBitmapHandle(image));
    return TRUE;
}
