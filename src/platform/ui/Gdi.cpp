// Drawing objects and the device context over QPainter.
#include "platform/ui/Gdi.h"
#include "platform/ui/PaintDeviceDC.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WinImpl.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPalette>
#include <QStyle>

#include <cstring>
#include <unordered_map>

// Implements GDI-style drawing objects and device contexts on top of Qt. A handle is a pointer to
// one tagged record that can hold a pen, brush, font, bitmap or icon, and wrapper objects either
// own a handle or merely borrow it. A device context keeps its selections, colours, origins and
// clip in a state record. Drawing calls shift logical coordinates to painter coordinates, fetch
// the prepared painter, apply the pen and brush and draw; without a painter they mostly just
// update state. A memory context and its selected bitmap point at each other, so whichever goes
// first has to unhook the other.
struct HGDIOBJ__ {
    enum Type { Pen, Brush, Font, Bitmap, Icon } type = Pen;
    COLORREF colour = 0;
    // For a pen this is the PS_ style; for a brush, 1 means hollow and 0 means it paints.
    int style = 0;
    int width = 0;
    // Negative means a solid brush; from 0 up it selects a pattern in DCState::BrushOf.
    int hatch = -1;
    // Marks a shared or permanent handle, which FreeObject and the global DeleteObject refuse to
    // delete.
    bool stock = false;
    LOGFONT logFont;
    QFont font;
    QImage image;
    // A two-colour bitmap: copied into a colour context, its ink (dark)
    // pixels take the context's text colour and its paper (light) pixels
    // the background colour.
    bool twoColour = false;
    QIcon icon;
    // Pairs with DCState::bitmap and must be cleared whenever that link is broken. The shared
    // stock bitmap leaves it null, so several contexts can hold that one at once.
    platform::DCState* selectedIn = nullptr; // the memory context that draws into this bitmap
};

struct GdiAccess {
    static void SetOwns(CGdiObject& o, bool owns) { o.m_owns = owns; }
};

namespace {

// Maps a handle to the wrapper that owns it. The map is allocated once and not destroyed, so
// wrappers with static lifetime can still look themselves up while the program exits.
std::unordered_map<HGDIOBJ, CGdiObject*>& Owners()
{
    static auto& owners = *new std::unordered_map<HGDIOBJ, CGdiObject*>;
    return owners;
}

// Holds the borrowed wrappers that FromHandle makes. An entry lasts until FreeObject deletes its
// handle, and since the map stores pointers, a wrapper keeps its address when the map grows.
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& Temporaries()
{
    static auto& temps = *new std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>;
    return temps;
}

HGDIOBJ NewObject(HGDIOBJ__::Type type)
{
    auto* h = new HGDIOBJ__;
    h->type = type;
    return h;
}

// Declared ahead because FreeObject needs it, while its body needs the complete DCState.
void ReleaseBitmap(HGDIOBJ h);

void FreeObject(HGDIOBJ h)
{
    if (!h || h->stock) return;
    // The context's painter works on the image inside this record, so it must be ended before the
    // record is deleted.
    if (h->selectedIn) ReleaseBitmap(h);
    Owners().erase(h);
    // This destroys the borrowed wrapper. It does not own the handle, so its destructor does not
    // come back here.
    Temporaries().erase(h);
    delete h;
}

// Replaces common Windows face names with Liberation fonts. Matching ignores case and surrounding
// spaces, so " Tahoma " gives Liberation Sans; a name outside the three lists is returned just as
// it came in.
QString MapFace(std::u16string_view face)
{
    static const char* const sans[] = {"ms shell dlg", "ms shell dlg 2", "ms sans serif", "microsoft sans serif",
                                       "tahoma", "segoe ui", "arial", "helvetica", "verdana", "system", ""};
    static const char* const mono[] = {"courier new", "courier", "consolas", "lucida console", "fixedsys"};
    static const char* const serif[] = {"times new roman", "times", "georgia"};
    const QString f = platform::ToQString(face).trimmed().toLower();
    for (const char* s : sans)
        if (f == QLatin1String(s)) return QStringLiteral("Liberation Sans");
    for (const char* s : mono)
        if (f == QLatin1String(s)) return QStringLiteral("Liberation Mono");
    for (const char* s : serif)
        if (f == QLatin1String(s)) return QStringLiteral("Liberation Serif");
    return platform::ToQString(face);
}

// Turns a LOGFONT into a QFont sized in pixels. The face name is read up to its terminating zero,
// so callers must make sure there is one.
QFont MakeFont(const LOGFONT& lf)
{
    QFont font(MapFace(std::u16string_view(lf.lfFaceName)));
    // The high four bits carry the font family and the low two bits the pitch, so each is masked
    // out separately.
    const int family = lf.lfPitchAndFamily & 0xF0;
    if (family == FF_ROMAN) font.setStyleHint(QFont::Serif);
    else if (family == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH) font.setStyleHint(QFont::TypeWriter);
    else font.setStyleHint(QFont::SansSerif);
    // Used when lfHeight is zero. A negative height gives the character height directly, so -16
    // means 16 pixels.
    int pixels = 11;
    if (lf.lfHeight < 0) {
        pixels = -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
        // A cell height: scale the character height so that ascent plus
        // descent come to the asked height.
        QFont probe(font);
        // The probe shows how tall a cell comes out for 100 pixels of character height. If that
        // cell is 115 and the asked height is 23, then 23 * 100 / 115 is 20, and the font is set
        // to 20 pixels.
        probe.setPixelSize(100);
        const int cell = QFontMetrics(probe).height();
        pixels = cell > 0 ? std::max(1, static_cast<int>(lf.lfHeight * 100.0 / cell + 0.5)) : lf.lfHeight;
    }
    // Qt accepts only pixel sizes above zero.
    font.setPixelSize(std::max(1, pixels));
    // A weight of zero means no preference and leaves Qt's default; other positive weights are
    // held between 100 and 900.
    if (lf.lfWeight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Without kerning the advance of a letter does not depend on its neighbour.
    font.setKerning(false);
    return font;
}

// Creates each stock object on first request and returns the same handle afterwards. An index
// outside the cases gives null and is not cached.
HGDIOBJ StockObject(int index)
{
    static auto& stock = *new std::unordered_map<int, HGDIOBJ>;
    auto it = stock.find(index);
    if (it != stock.end()) return it->second;
    HGDIOBJ h = nullptr;
    switch (index) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH: {
        // The index is used directly as the array position, so the order must follow the
        // constants, from WHITE_BRUSH at 0 to BLACK_BRUSH at 4.
        static const COLORREF colours[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                           RGB(64, 64, 64), RGB(0, 0, 0)};
        h = NewObject(HGDIOBJ__::Brush);
        h->colour = colours[index];
        break;
    }
    case NULL_BRUSH:
        h = NewObject(HGDIOBJ__::Brush);
        h->style = 1; // hollow
        break;
    case WHITE_PEN: case BLACK_PEN: case NULL_PEN:
        h = NewObject(HGDIOBJ__::Pen);
        h->colour = index == WHITE_PEN ? RGB(255, 255, 255) : 0;
        h->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
        break;
    case DEFAULT_GUI_FONT: {
        h = NewObject(HGDIOBJ__::Font);
        LOGFONT lf;
        lf.lfHeight = -11;
        std::u16string_view face = u"MS Shell Dlg 2";
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        h->logFont = lf;
        h->font = MakeFont(lf);
        break;
    }
    default:
        return nullptr;
    }
    // Set in one place for every case above, so no stock handle can be deleted through the
    // ordinary calls.
    h->stock = true;
    stock.emplace(index, h);
    return h;
}

// The one-pixel bitmap that a memory context holds while no real bitmap is selected. SelectObject
// opens no painter on it, since all such contexts share it.
HGDIOBJ StockBitmap()
{
    static HGDIOBJ h = [] {
        HGDIOBJ b = NewObject(HGDIOBJ__::Bitmap);
        b->image = QImage(1, 1, QImage::Format_RGB32);
        b->image.fill(Qt::black);
        b->stock = true;
        return b;
    }();
    return h;
}

} // namespace

// ---------------------------------------------------------------------------
// Drawing objects.

CGdiObject::~CGdiObject()
{
    // Borrowed wrappers skip this, so destroying one leaves the handle alive.
    if (m_owns) DeleteObject();
}

// Lets go of the handle and frees it only if this wrapper owns it. An empty wrapper returns FALSE;
// a borrowed one returns TRUE although the handle lives on.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    if (m_owns) {
        auto it = Owners().find(h);
        // FreeObject returns early for stock handles and would leave their entry behind, so the
        // entry is removed here. The comparison keeps a wrapper from removing another owner's
        // entry.
        if (it != Owners().end() && it->second == this) Owners().erase(it);
        FreeObject(h);
    }
    return TRUE;
}

// Takes ownership of a handle and records this wrapper as its owner; the CreateXxx methods end
// here.
void CGdiObject::Replace(HGDIOBJ handle)
{
    // Must run before m_owns is set, because the old flag decides whether the previous handle is
    // freed. Setting the flag first would free a handle that was only borrowed.
    DeleteObject();
    m_owns = true;
    m_hObject = handle;
    if (handle) Owners()[handle] = this;
}

// Looks for the owning wrapper first, then for an earlier borrowed one, and only then makes a new
// borrowed wrapper. The caller must not delete the result, which belongs to its owner or to the
// Temporaries map.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle)
{
    if (!handle) return nullptr;
    auto it = Owners().find(handle);
    if (it != Owners().end()) return it->second;
    auto& temps = Temporaries();
    auto t = temps.find(handle);
    if (t != temps.end()) return t->second.get();
    std::unique_ptr<CGdiObject> obj;
    switch (handle->type) {
    case HGDIOBJ__::Pen: obj = std::make_unique<CPen>(); break;
    case HGDIOBJ__::Brush: obj = std::make_unique<CBrush>(); break;
    case HGDIOBJ__::Font: obj = std::make_unique<CFont>(); break;
    case HGDIOBJ__::Bitmap: obj = std::make_unique<CBitmap>(); break;
    case HGDIOBJ__::Icon: obj = std::make_unique<CGdiObject>(); break;
    }
    // An owning wrapper would try to free the handle again when FreeObject erases it from
    // Temporaries.
    GdiAccess::SetOwns(*obj, false);
    obj->m_hObject = handle;
    // Taken before the move, which leaves obj empty.
    CGdiObject* raw = obj.get();
    temps.emplace(handle, std::move(obj));
    return raw;
}

BOOL DeleteObject(HGDIOBJ handle)
{
    if (!handle || handle->stock) return FALSE;
    auto it = Owners().find(handle);
    // Going through the owner also clears its m_hObject; freeing the record directly would leave
    // the owner with a dangling handle.
    if (it != Owners().end()) return it->second->DeleteObject();
    FreeObject(handle);
    return TRUE;
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    HGDIOBJ h = NewObject(HGDIOBJ__::Pen);
    h->style = style;
    h->width = width;
    // Keeps the three colour bytes and drops the high byte.
    h->colour = colour & 0xFFFFFF;
    Replace(h);
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    HGDIOBJ h = NewObject(HGDIOBJ__::Brush);
    h->colour = colour & 0xFFFFFF;
    Replace(h);
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int index, COLORREF colour)
{
    HGDIOBJ h = NewObject(HGDIOBJ__::Brush);
    h->colour = colour & 0xFFFFFF;
    // The index is stored unchecked. When the brush is used, BrushOf turns values above 5 into the
    // last pattern and treats negative ones as solid.
    h->hatch = index;
    Replace(h);
    return TRUE;
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    // The colour is read now, so a later palette change does not reach a brush that already
    // exists.
    return CreateSolidBrush(GetSysColor(index));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName) {
        std::u16string_view face(faceName);
        // At most 31 characters are copied, which keeps the last place of the array for the
        // terminating zero.
        const size_t n = std::min<size_t>(face.size(), 31);
        std::copy(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(n), lf.lfFaceName);
    }
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont) return FALSE;
    HGDIOBJ h = NewObject(HGDIOBJ__::Font);
    h->logFont = *logFont;
    // A caller's name may fill the whole array; without this zero MakeFont would read past its
    // end.
    h->logFont.lfFaceName[31] = 0;
    h->font = MakeFont(h->logFont);
    Replace(h);
    return TRUE;
}

// The size is in tenths of a point, hence 720 instead of 72. A size of 120 at 96 dpi gives 120 *
// 96 / 720 = 16, stored as -16 to mean character height.
BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc)
{
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : platform::ScreenDpi();
    LOGFONT lf;
    lf.lfHeight = -MulDiv(pointSize, dpi, 720);
    if (faceName) {
        std::u16string_view face(faceName);
        const size_t n = std::min<size_t>(face.size(), 31);
        std::copy(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(n), lf.lfFaceName);
    }
    return CreateFontIndirect(&lf);
}

// Returns the size of the structure on success and 0 when there is no font or no place to write
// to.
int CFont::GetLogFont(LOGFONT* logFont) const
{
    if (!m_hObject || !logFont) return 0;
    *logFont = m_hObject->logFont;
    return static_cast<int>(sizeof(LOGFONT));
}

// The context argument is ignored: the image is 32-bit RGB whatever the context. On failure
// Replace is not reached, so the bitmap held before stays in place.
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return FALSE;
    HGDIOBJ h = NewObject(HGDIOBJ__::Bitmap);
    h->image = QImage(width, height, QImage::Format_RGB32);
    // Qt yields a null image when it cannot allocate the pixels. The new record is in no map yet,
    // so a plain delete is enough.
    if (h->image.isNull()) {
        delete h;
        return FALSE;
    }
    h->image.fill(Qt::black);
    Replace(h);
    return TRUE;
}

// Builds on CreateCompatibleBitmap, which checks the size and supplies the black 32-bit image that
// the pixel data is then written into.
BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits)
{
    if (!CreateCompatibleBitmap(nullptr, width, height)) return FALSE;
    if (bitsPerPixel == 1) {
        // Rows of whole 16-bit words, leftmost pixel in the highest bit; a
        // set bit is paper (white), a clear one ink (black).
        m_hObject->twoColour = true;
        // Starting from white means only the clear bits need writing, and without data the whole
        // bitmap is paper.
        m_hObject->image.fill(Qt::white);
        if (bits) {
            const auto* src = static_cast<const unsigned char*>(bits);
            // Rounds a row up to whole 16-bit words: a width of 10 takes 2 bytes and a width of 17
            // takes 4.
            const size_t stride = static_cast<size_t>((width + 15) / 16) * 2;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // For x = 10 this reads byte 1 of the row and shifts right by 5, since the
                    // leftmost pixel of each byte is its top bit.
                    const bool set = (src[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
                    if (!set) m_hObject->image.setPixel(x, y, qRgb(0, 0, 0));
                }
        }
        return TRUE;
    }
    if (bits && bitsPerPixel == 32) {
        const auto* src = static_cast<const unsigned char*>(bits);
        // Rows are copied one at a time, top row first; the source must hold width * 4 bytes for
        // each, with no padding between them.
        for (int y = 0; y < height; ++y)
            std::memcpy(m_hObject->image.scanLine(y), src + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(width) * 4);
    }
    return TRUE;
}

BOOL CBitmap::LoadFromFile(std::u16string_view path)
{
    QImage image(platform::ToQString(path));
    // Checked before Replace, so a file that cannot be read leaves the current bitmap untouched.
    if (image.isNull()) return FALSE;
    Replace(platform::NewBitmapHandle(image));
    return TRUE;
}

BOOL CBitmap::SaveToFile(std::u16string_view path) const
{
    if (!m_hObject) return FALSE;
    // Writes PNG whatever extension the path has.
    return m_hObject->image.save(platform::ToQString(path), "PNG") ? TRUE : FALSE;
}

CSize CBitmap::GetBitmapDimension() const
{
    if (!m_hObject) return {};
    return {m_hObject->image.width(), m_hObject->image.height()};
}

COLORREF GetSysColor(int index)
{
    // Without an application object a default palette stands in. Only the two highlight colours
    // come from the palette; the others are fixed, and an index not listed gives light grey.
    const QPalette pal = QApplication::instance() ? QApplication::palette() : QPalette();
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return platform::FromQColor(pal.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return platform::FromQColor(pal.color(QPalette::HighlightedText));
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return RGB(192, 192, 192);
    }
}

// Keeps one brush per index, marked as stock so that callers cannot delete it. Its colour is fixed
// at the first request.
HBRUSH GetSysColorBrush(int index)
{
    static auto& brushes = *new std::unordered_map<int, HGDIOBJ>;
    auto it = brushes.find(index);
    if (it != brushes.end()) return it->second;
    HGDIOBJ h = NewObject(HGDIOBJ__::Brush);
    h->colour = GetSysColor(index);
    h->stock = true;
    brushes.emplace(index, h);
    return h;
}

HGDIOBJ GetStockObject(int index)
{
    return StockObject(index);
}

// Answers with fixed numbers rather than asking the desktop. The screen size agrees with the
// default in CDC::GetDeviceCaps, and an index not listed gives 0.
int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXICON: case SM_CYICON: return 32;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Device context.

namespace platform {

// One SaveDC level. The selected bitmap and the current position are not part of it, so RestoreDC
// leaves both as they are.
struct DCSaved {
    HGDIOBJ pen, brush, font;
    COLORREF text, bk;
    int bkMode;
    UINT textAlign;
    QPoint viewportOrg, windowOrg;
    bool clipped;
    QRect clip;
};

// None is an idle context, Info only measures, Painter draws on a painter or paint device, and
// Memory draws into a selected bitmap.
struct DCState {
    enum Kind { None, Info, Painter, Memory } kind = None;
    // Either points at ownPainter or is borrowed from the caller of BeginOnPainter; null means
    // nothing can be drawn.
    QPainter* painter = nullptr;
    std::unique_ptr<QPainter> ownPainter;
    // Null in the pen, brush or font slot stands for the stock black pen, white brush or default
    // GUI font.
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    COLORREF text = 0;
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = 0;
    QPoint pos;
    QPoint viewportOrg;
    QPoint windowOrg;
    bool clipped = false;
    // Kept in painter coordinates, so moving an origin later does not move the clip. It counts
    // only while clipped is set.
    QRect clip;
    QRect device;
    std::vector<DCSaved> saved;
    int dpi = 96;
    int technology = DT_RASDISPLAY; // what TECHNOLOGY answers
    int numColors = -1;             // NUMCOLORS: -1, more than a palette holds

    QImage* Image() const { return kind == Memory && bitmap ? &bitmap->image : nullptr; }
    QFont Font() const { return font ? font->font : StockObject(DEFAULT_GUI_FONT)->font; }
    QFontMetrics Metrics() const { return QFontMetrics(Font()); }
    // Subtracts the window origin and adds the viewport origin. With x = 110, a window origin of
    // 100 and a viewport origin of 5, the result is 15.
    QPoint Map(int x, int y) const { return QPoint(x - windowOrg.x() + viewportOrg.x(), y - windowOrg.y() + viewportOrg.y()); }
    QRect Map(const RECT& r) const
    {
        // Mapping only shifts, so width and height carry over unchanged, negative ones included.
        const QPoint tl = Map(r.left, r.top);
        return QRect(tl.x(), tl.y(), r.right - r.left, r.bottom - r.top);
    }
    // The painter ready to draw, with clipping applied; null when the
    // context only measures.
    QPainter* Ready()
    {
        if (!painter) return nullptr;
        // These settings are renewed on every call, because the painter may be shared with other
        // code that changed them since the last one.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (clipped) painter->setClipRect(clip);
        else painter->setClipping(false);
        return painter;
    }
    // Builds the Qt pen anew at each drawing call, so a newly selected pen takes effect with the
    // next call.
    QPen Pen() const
    {
        const HGDIOBJ p = pen ? pen : StockObject(BLACK_PEN);
        if (p->style == PS_NULL) return QPen(Qt::NoPen);
        QPen qp(ToQColor(p->colour));
        // A width of 0 still means a line one pixel wide.
        qp.setWidth(std::max(1, p->width));
        switch (p->style) {
        case PS_DASH: qp.setStyle(Qt::DashLine); break;
        case PS_DOT: qp.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: qp.setStyle(Qt::DashDotLine); break;
        case PS_DASHDOTDOT: qp.setStyle(Qt::DashDotDotLine); break;
        default: qp.setStyle(Qt::SolidLine); break;
        }
        qp.setCapStyle(Qt::FlatCap);
        qp.setJoinStyle(Qt::MiterJoin);
        return qp;
    }
    static QBrush BrushOf(HGDIOBJ b)
    {
        // A missing or hollow brush paints nothing, which lets shapes be drawn as outlines only.
        if (!b || b->style == 1) return QBrush(Qt::NoBrush);
        if (b->hatch >= 0) {
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            return QBrush(ToQColor(b->colour), hatches[std::clamp(b->hatch, 0, 5)]);
        }
        return QBrush(ToQColor(b->colour));
    }
    QBrush Brush() const { return BrushOf(brush ? brush : StockObject(WHITE_BRUSH)); }
};

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

int ScreenDpi()
{
    return 96;
}

// The handle's type is not checked, so it must be a font or null; null gives the default GUI font.
QFont FontOf(HFONT font)
{
    return font ? font->font : StockObject(DEFAULT_GUI_FONT)->font;
}

HFONT DefaultGuiFont()
{
    return StockObject(DEFAULT_GUI_FONT);
}

// Takes whole points, unlike CreatePointFont. At 96 dpi a size of 8 gives 8 * 96 / 72, about
// 10.67, which MulDiv rounds to 11 pixels.
QFont DialogFont(int pointSize, std::u16string_view face)
{
    LOGFONT lf;
    lf.lfHeight = -MulDiv(pointSize, ScreenDpi(), 72);
    const size_t n = std::min<size_t>(face.size(), 31);
    std::copy(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(n), lf.lfFaceName);
    return MakeFont(lf);
}

CSize DialogBaseUnits(const QFont& font)
{
    // The average width of the letters, rounded, and the character height.
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string has 52 letters, so dividing by 26 gives twice the average, and adding 1 before
    // halving rounds it. A width of 338 gives 13, then 14 / 2 = 7.
    return {(width / 26 + 1) / 2, fm.height()};
}

// Every call makes a new permanent handle, so callers should keep the result rather than ask again
// for the same icon.
HICON IconHandle(const QIcon& icon)
{
    HGDIOBJ h = NewObject(HGDIOBJ__::Icon);
    h->icon = icon;
    h->stock = true; // icons live for the whole run
    return h;
}

// A null handle or one of another type gives an empty icon, which DrawIcon takes as failure.
QIcon IconOf(HICON icon)
{
    return icon && icon->type == HGDIOBJ__::Icon ? icon->icon : QIcon();
}

// The pointer leads into the handle's own record: writes change the bitmap, and it is valid only
// while the handle lives.
QImage* BitmapImage(HBITMAP bitmap)
{
    return bitmap && bitmap->type == HGDIOBJ__::Bitmap ? &bitmap->image : nullptr;
}

// The new handle has no owner yet. The caller must give it to a wrapper, as LoadFromFile does
// through Replace, or delete it.
HGDIOBJ NewBitmapHandle(const QImage& image)
{
    HGDIOBJ h = NewObject(HGDIOBJ__::Bitmap);
    // Pixel rows are read elsewhere as 32-bit values, so other formats are converted. The colour
    // depth is then taken from the source image, because the converted one no longer shows it.
    h->image = image.convertToFormat(QImage::Format_RGB32);
    // A picture of one bit per pixel is a two-colour bitmap.
    h->twoColour = image.depth() == 1;
    return h;
}

void BeginOnPainter(CDC& dc, QPainter* painter, const QRect& deviceRect, const QFont& font)
{
    DCState* s = dc.State();
    s->kind = DCState::Painter;
    // The painter stays the caller's: ownPainter is not set to it, so DeleteDC will not end it. It
    // must outlive any drawing through this context.
    s->painter = painter;
    s->device = deviceRect;
    static auto& fonts = *new std::unordered_map<std::string, HGDIOBJ>;
    // The window's font as the selected font: a handle per distinct font.
    const std::string key = font.key().toStdString();
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        HGDIOBJ h = NewObject(HGDIOBJ__::Font);
        // The font is stored as given, without passing through MakeFont; the LOGFONT is filled
        // beside it so that GetLogFont has something to report.
        h->font = font;
        h->stock = true;
        h->logFont.lfHeight = -font.pixelSize();
        const std::u16string face = FromQString(font.family());
        std::copy(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(face.size(), 31)),
                  h->logFont.lfFaceName);
        it = fonts.emplace(key, h).first;
    }
    s->font = it->second;
}

bool BeginOnPaintDevice(CDC& dc, QPaintDevice* device, int technology, int numColors)
{
    // The former output is closed first, so a failure further down leaves an idle context rather
    // than the old one.
    dc.DeleteDC();
    if (!device)
        return false;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device))
        return false;
    DCState* s = dc.State();
    s->kind = DCState::Painter;
    // The context owns this painter, and DeleteDC ends it. The device must therefore stay alive
    // until then.
    s->ownPainter = std::move(painter);
    s->painter = s->ownPainter.get();
    s->device = QRect(0, 0, device->width(), device->height());
    s->dpi = device->logicalDpiY();
    s->technology = technology;
    s->numColors = numColors;
    return true;
}

// Opens the device as above, then replaces the reported size and resolution. GetDeviceCaps answers
// with these values; the painter itself is not scaled.
bool BeginOnPaintDevice(CDC& dc, QPaintDevice* device, int technology, int numColors, int width, int height,
                        int dpi)
{
    if (!BeginOnPaintDevice(dc, device, technology, numColors))
        return false;
    DCState* s = dc.State();
    s->device = QRect(0, 0, width, height);
    s->dpi = dpi;
    return true;
}

} // namespace platform

using platform::DCState;

namespace {
// A bitmap that goes while a memory context draws into it: the context
// draws into its stock bitmap from then on.
void ReleaseBitmap(HGDIOBJ h)
{
    DCState* s = h->selectedIn;
    h->selectedIn = nullptr;
    if (!s) return;
    // The painter has to end while the image still exists, because the caller deletes the bitmap
    // record next.
    if (s->ownPainter) {
        s->ownPainter->end();
        s->ownPainter.reset();
    }
    s->painter = nullptr;
    s->bitmap = StockBitmap();
}
} // namespace

CDC::CDC() : m_state(std::make_unique<DCState>()) {}

CDC::~CDC()
{
    DeleteDC();
}

// The context starts on the stock bitmap and has no painter, so drawing has no effect until a real
// bitmap is selected.
BOOL CDC::CreateCompatibleDC(CDC*)
{
    DeleteDC();
    m_state->kind = DCState::Memory;
    m_state->bitmap = StockBitmap();
    return TRUE;
}

// Gives a context for measuring text and asking about the device; having no painter, it draws
// nothing.
BOOL CDC::CreateIC()
{
    DeleteDC();
    m_state->kind = DCState::Info;
    return TRUE;
}

// Returns the context to its initial state, after which it can be set up again. The result is
// FALSE if it was already idle.
BOOL CDC::DeleteDC()
{
    if (m_state->ownPainter) {
        m_state->ownPainter->end();
        m_state->ownPainter.reset();
    }
    // Breaks the link from the bitmap, which may outlive this context and would otherwise point at
    // a dead state.
    if (m_state->bitmap && m_state->bitmap->selectedIn == m_state.get()) m_state->bitmap->selectedIn = nullptr;
    const bool had = m_state->kind != DCState::None;
    *m_state = DCState();
    return had ? TRUE : FALSE;
}

// Puts the object in the slot for its type and returns the one it displaces, so the caller can
// select that again later. Null means nothing was selected.
CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!object || !object->m_hObject) return nullptr;
    HGDIOBJ h = object->m_hObject;
    HGDIOBJ* slot = nullptr;
    switch (h->type) {
    case HGDIOBJ__::Pen: slot = &m_state->pen; break;
    case HGDIOBJ__::Brush: slot = &m_state->brush; break;
    case HGDIOBJ__::Font: slot = &m_state->font; break;
    case HGDIOBJ__::Bitmap: {
        // Only a memory context can draw into a bitmap.
        if (m_state->kind != DCState::Memory) return nullptr;
        HGDIOBJ old = m_state->bitmap;
        if (h == old) return CGdiObject::FromHandle(old);
        if (h->selectedIn && h->selectedIn != m_state.get()) return nullptr; // one context at a time
        // The painter on the old image is ended before the other bitmap takes its place, and
        // drawing stays off if that is the stock bitmap.
        if (m_state->ownPainter) {
            m_state->ownPainter->end();
            m_state->ownPainter.reset();
            m_state->painter = nullptr;
        }
        if (old && old->selectedIn == m_state.get()) old->selectedIn = nullptr;
        m_state->bitmap = h;
        // The stock bitmap is shared, so it gets neither a back pointer nor a painter.
        if (h != StockBitmap()) {
            h->selectedIn = m_state.get();
            m_state->ownPainter = std::make_unique<QPainter>(&h->image);
            m_state->painter = m_state->ownPainter.get();
        }
        return CGdiObject::FromHandle(old);
    }
    case HGDIOBJ__::Icon: return nullptr;
    }
    HGDIOBJ old = *slot;
    *slot = h;
    // An empty slot stood for a stock default. Returning that default gives the caller a real
    // object to put back.
    if (!old) {
        switch (h->type) {
        case HGDIOBJ__::Pen: old = StockObject(BLACK_PEN); break;
        case HGDIOBJ__::Brush: old = StockObject(WHITE_BRUSH); break;
        default: old = StockObject(DEFAULT_GUI_FONT); break;
        }
    }
    return CGdiObject::FromHandle(old);
}

// An index without a stock object becomes null on the way and leaves the selection unchanged.
CGdiObject* CDC::SelectStockObject(int index)
{
    return SelectObject(CGdiObject::FromHandle(StockObject(index)));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(m_state->font ? m_state->font : StockObject(DEFAULT_GUI_FONT));
}
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(m_state->pen ? m_state->pen : StockObject(BLACK_PEN)); }
CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(m_state->brush ? m_state->brush : StockObject(WHITE_BRUSH));
}
// Null unless this is a memory context, since other kinds hold no bitmap.
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(m_state->bitmap); }

// The swap leaves the previous value in the parameter, which is then returned. The other setters
// that swap work the same way.
COLORREF CDC::SetTextColor(COLORREF c) { std::swap(c, m_state->text); return c; }
COLORREF CDC::GetTextColor() const { return m_state->text; }
COLORREF CDC::SetBkColor(COLORREF c) { std::swap(c, m_state->bk); return c; }
COLORREF CDC::GetBkColor() const { return m_state->bk; }
int CDC::SetBkMode(int mode) { std::swap(mode, m_state->bkMode); return mode; }
int CDC::GetBkMode() const { return m_state->bkMode; }
UINT CDC::SetTextAlign(UINT flags) { std::swap(flags, m_state->textAlign); return flags; }
// The mode is ignored and stays MM_TEXT, where one logical unit is one pixel.
int CDC::SetMapMode(int) { return MM_TEXT; }

CPoint CDC::SetViewportOrg(int x, int y)
{
    const QPoint old = m_state->viewportOrg;
    m_state->viewportOrg = QPoint(x, y);
    return {old.x(), old.y()};
}
CPoint CDC::GetViewportOrg() const { return {m_state->viewportOrg.x(), m_state->viewportOrg.y()}; }
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const QPoint old = m_state->viewportOrg;
    m_state->viewportOrg += QPoint(dx, dy);
    return {old.x(), old.y()};
}
CPoint CDC::SetWindowOrg(int x, int y)
{
    const QPoint old = m_state->windowOrg;
    m_state->windowOrg = QPoint(x, y);
    return {old.x(), old.y()};
}

// Returns the new depth of the stack, which is the level number RestoreDC expects, counting from
// 1.
int CDC::SaveDC()
{
    const DCState& s = *m_state;
    m_state->saved.push_back({s.pen, s.brush, s.font, s.text, s.bk, s.bkMode, s.textAlign, s.viewportOrg,
                              s.windowOrg, s.clipped, s.clip});
    return static_cast<int>(m_state->saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    auto& v = m_state->saved;
    // A negative number counts back from the newest level: with three saved, -1 becomes 3 + 1 - 1
    // = 3. Zero and numbers beyond the stack are refused.
    if (saved < 0) saved = static_cast<int>(v.size()) + 1 + saved;
    if (saved <= 0 || saved > static_cast<int>(v.size())) return FALSE;
    // A copy is needed because the resize below destroys this entry. Levels saved after it are
    // dropped too, so restoring level 1 of three empties the stack.
    const platform::DCSaved s = v[static_cast<size_t>(saved - 1)];
    v.resize(static_cast<size_t>(saved - 1));
    m_state->pen = s.pen;
    m_state->brush = s.brush;
    m_state->font = s.font;
    m_state->text = s.text;
    m_state->bk = s.bk;
    m_state->bkMode = s.bkMode;
    m_state->textAlign = s.textAlign;
    m_state->viewportOrg = s.viewportOrg;
    m_state->windowOrg = s.windowOrg;
    m_state->clipped = s.clipped;
    m_state->clip = s.clip;
    return TRUE;
}

int CDC::IntersectClipRect(const RECT& rect)
{
    const QRect r = m_state->Map(rect);
    // The first rectangle is taken as it is; later ones can only shrink the clip.
    m_state->clip = m_state->clipped ? m_state->clip.intersected(r) : r;
    m_state->clipped = true;
    // 1 reports an empty clip and 2 a plain rectangle.
    return m_state->clip.isEmpty() ? 1 : 2;
}

// Replaces the clip instead of narrowing it, and null removes it. The rectangle is in logical
// coordinates, as in IntersectClipRect.
int CDC::SelectClipRect(const RECT* rect)
{
    if (!rect) {
        m_state->clipped = false;
        return 2;
    }
    m_state->clip = m_state->Map(*rect);
    m_state->clipped = true;
    return 2;
}

CPoint CDC::MoveTo(int x, int y)
{
    const QPoint old = m_state->pos;
    m_state->pos = QPoint(x, y);
    return {old.x(), old.y()};
}

BOOL CDC::LineTo(int x, int y)
{
    if (QPainter* p = m_state->Ready()) {
        p->setPen(m_state->Pen());
        p->drawLine(m_state->Map(m_state->pos.x(), m_state->pos.y()), m_state->Map(x, y));
    }
    // The position moves even when there is no painter, so later lines still start in the right
    // place.
    m_state->pos = QPoint(x, y);
    return TRUE;
}

// Fewer than two points is an error, but a context without a painter still reports success.
BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!points || count < 2) return FALSE;
    if (QPainter* p = m_state->Ready()) {
        QPolygon poly;
        for (int i = 0; i < count; ++i) poly << m_state->Map(points[i].x, points[i].y);
        p->setPen(m_state->Pen());
        p->drawPolyline(poly);
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!points || count < 2) return FALSE;
    if (QPainter* p = m_state->Ready()) {
        QPolygon poly;
        for (int i = 0; i < count; ++i) poly << m_state->Map(points[i].x, points[i].y);
        p->setPen(m_state->Pen());
        p->setBrush(m_state->Brush());
        p->drawPolygon(poly);
    }
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b)
{
    if (QPainter* p = m_state->Ready()) {
        // Swapped corners are put in order first, so the caller may give them either way round.
        const QRect rect = m_state->Map(CRect(l, t, r, b)).normalized();
        if (rect.width() < 1 || rect.height() < 1) return TRUE;
        // The outline lies inside the rectangle; its right and bottom edges
        // are the last pixels inside.
        p->setPen(m_state->Pen());
        p->setBrush(m_state->Brush());
        // With a one-pixel pen Qt's outline covers one pixel more than the size it is given. For
        // edges 0 and 10 a width of 9 marks pixels 0 to 9.
        p->drawRect(QRect(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1));
    }
    return TRUE;
}

BOOL CDC::RoundRect(const RECT& rect, POINT corner)
{
    if (QPainter* p = m_state->Ready()) {
        const QRect r = m_state->Map(rect);
        p->setPen(m_state->Pen());
        p->setBrush(m_state->Brush());
        // The corner gives the full width and height of the rounding ellipse, while Qt wants
        // radii: 8 becomes 4.
        p->drawRoundedRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1), corner.x / 2.0, corner.y / 2.0);
    }
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b)
{
    if (QPainter* p = m_state->Ready()) {
        const QRect rect = m_state->Map(CRect(l, t, r, b));
        p->setPen(m_state->Pen());
        p->setBrush(m_state->Brush());
        p->drawEllipse(QRect(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1));
    }
    return TRUE;
}

void CDC::FillRect(const RECT& rect, CBrush* brush)
{
    FillRect(rect, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}

void CDC::FillRect(const RECT& rect, HBRUSH brush)
{
    // No brush means no painting; a hollow one gets further but fills nothing either.
    if (!brush) return;
    if (QPainter* p = m_state->Ready()) p->fillRect(m_state->Map(rect), DCState::BrushOf(brush));
}

void CDC::FillSolidRect(const RECT& rect, COLORREF colour)
{
    if (QPainter* p = m_state->Ready()) p->fillRect(m_state->Map(rect), platform::ToQColor(colour));
    // The colour stays behind as the background colour, even without a painter. Draw3dRect comes
    // through here, so it leaves its bottom-right colour set.
    m_state->bk = colour;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour)
{
    FillSolidRect(CRect(x, y, x + cx, y + cy), colour);
}

void CDC::FrameRect(const RECT& rect, CBrush* brush)
{
    if (!brush || !brush->m_hObject) return;
    if (QPainter* p = m_state->Ready()) {
        const QRect r = m_state->Map(rect);
        if (r.width() < 1 || r.height() < 1) return;
        // The brush becomes the ink of the outline, so a hatched brush gives a patterned frame.
        p->setPen(QPen(DCState::BrushOf(brush->m_hObject), 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    }
}

void CDC::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const CRect r(rect);
    // The top and left strips stop one pixel short, leaving the top-right and bottom-left corner
    // pixels to the other two strips.
    FillSolidRect(r.left, r.top, r.Width() - 1, 1, topLeft);
    FillSolidRect(r.left, r.top, 1, r.Height() - 1, topLeft);
    FillSolidRect(r.right, r.top, -1, r.Height(), bottomRight);
    FillSolidRect(r.left, r.bottom, r.Width(), -1, bottomRight);
}

BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT)
{
    if (!rect) return FALSE;
    // A sunken edge is dark at the top left and light at the bottom right; otherwise the light
    // comes first. One line is drawn whatever the edge style.
    const bool sunken = (edge & (BDR_SUNKENOUTER | BDR_SUNKENINNER)) != 0;
    Draw3dRect(*rect, GetSysColor(sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
               GetSysColor(sunken ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW));
    return TRUE;
}

void CDC::DrawFocusRect(const RECT& rect)
{
    if (QPainter* p = m_state->Ready()) {
        const QRect r = m_state->Map(rect);
        // The dots are painted in plain black, so a second call on the same rectangle does not
        // erase the first.
        QPen pen(Qt::black, 1, Qt::DotLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    }
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour)
{
    const QPoint pt = m_state->Map(x, y);
    // A memory context is written through its image, where a point outside must be refused. Other
    // contexts draw a point with the painter.
    if (QImage* img = m_state->Image()) {
        if (!img->rect().contains(pt)) return CLR_INVALID;
        img->setPixel(pt, platform::ToQColor(colour).rgb());
        return colour & 0xFFFFFF;
    }
    if (QPainter* p = m_state->Ready()) {
        p->setPen(platform::ToQColor(colour));
        p->drawPoint(pt);
        return colour & 0xFFFFFF;
    }
    return CLR_INVALID;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QImage* img = m_state->Image();
    const QPoint pt = m_state->Map(x, y);
    // A painter cannot be read back, so only memory contexts give a colour; elsewhere, and outside
    // the image, the result is CLR_INVALID.
    if (!img || !img->rect().contains(pt)) return CLR_INVALID;
    return platform::FromQColor(QColor(img->pixel(pt)));
}

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    const QIcon qi = platform::IconOf(icon);
    if (qi.isNull()) return FALSE;
    // The icon is drawn at 32 by 32 pixels. A context without a painter still returns TRUE for a
    // valid icon.
    if (QPainter* p = m_state->Ready()) p->drawPixmap(m_state->Map(x, y), qi.pixmap(32, 32));
    return TRUE;
}

namespace {

int TextFlags(UINT format)
{
    int flags = 0;
    if (format & DT_CENTER) flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT) flags |= Qt::AlignRight;
    else flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment count only for single-line text; other text starts at
    // the top.
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
        else flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    // Unless DT_NOPREFIX is given, an ampersand underlines the next letter instead of being shown.
    if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    return flags;
}

} // namespace

BOOL CDC::TextOut(int x, int y, std::u16string_view text)
{
    const QString s = platform::ToQString(text);
    const QFont font = m_state->Font();
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(s);
    QPoint pt = m_state->Map(x, y);
    const UINT align = m_state->textAlign;
    // TA_CENTER contains the TA_RIGHT bit, so the whole mask is compared, and it is tested first.
    // A plain test would take right-aligned text for centred; TA_BASELINE and TA_BOTTOM need the
    // same care below.
    if ((align & TA_CENTER) == TA_CENTER) pt.rx() -= width / 2;
    else if (align & TA_RIGHT) pt.rx() -= width;
    // By default y is the top of the text, while Qt draws from the baseline, so the ascent is
    // added.
    int baseline = pt.y() + fm.ascent();
    if ((align & TA_BASELINE) == TA_BASELINE) baseline = pt.y();
    else if (align & TA_BOTTOM) baseline = pt.y() - fm.descent();
    if (QPainter* p = m_state->Ready()) {
        const HGDIOBJ f = m_state->font;
        const int escapement = f ? f->logFont.lfEscapement : 0;
        // Saving keeps the font, pen and rotation set below from reaching later drawing calls.
        p->save();
        p->setFont(font);
        if (escapement != 0) {
            // Moving to the point, turning and moving back makes that point the centre of
            // rotation. Escapement is in tenths of a degree counterclockwise and Qt turns
            // clockwise, so 900 becomes -90.
            p->translate(pt.x(), pt.y());
            p->rotate(-escapement / 10.0);
            p->translate(-pt.x(), -pt.y());
        }
        if (m_state->bkMode == OPAQUE)
            p->fillRect(QRect(pt.x(), baseline - fm.ascent(), width, fm.height()), platform::ToQColor(m_state->bk));
        p->setPen(platform::ToQColor(m_state->text));
        p->drawText(QPoint(pt.x(), baseline), s);
        p->restore();
    }
    return TRUE;
}

// Draws text within a rectangle, or only measures it, and returns the height of the text.
int CDC::DrawText(std::u16string_view text, RECT* rect, UINT format)
{
    if (!rect) return 0;
    QString s = platform::ToQString(text);
    const QFont font = m_state->Font();
    const QFontMetrics fm(font);
    const int flags = TextFlags(format);
    QRect r = m_state->Map(*rect);
    // The text is shortened before anything is measured, so the measured box and the drawn text
    // agree.
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))
        s = fm.elidedText(s, (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight, r.width());
    if (format & DT_CALCRECT) {
        // With word breaking the given width holds and the height may grow. Otherwise the wide
        // limit lets lines take their natural length.
        const QRect limit(r.x(), r.y(), (format & DT_WORDBREAK) ? std::max(1, r.width()) : 32767, 32767);
        const QRect b = fm.boundingRect(limit, flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), s);
        // Only the far edges move; the caller's top-left corner stays, and nothing is drawn.
        rect->right = rect->left + b.width();
        rect->bottom = rect->top + b.height();
        return b.height();
    }
    // Measured outside the painter branch, so a context that only measures still returns a height,
    // and the background fill knows its box.
    QRect bounding = fm.boundingRect(r, flags, s);
    if (QPainter* p = m_state->Ready()) {
        p->save();
        p->setFont(font);
        // Setting a clip here replaces the one from Ready, so the context's own clip has to be
        // intersected in again.
        if (!(format & DT_NOCLIP)) p->setClipRect(m_state->clipped ? r.intersected(m_state->clip) : r);
        if (m_state->bkMode == OPAQUE) p->fillRect(bounding.intersected(r), platform::ToQColor(m_state->bk));
        p->setPen(platform::ToQColor(m_state->text));
        p->drawText(r, flags, s, &bounding);
        p->restore();
    }
    return bounding.height();
}

// Measures a single line and needs no painter. Empty text is 0 wide but still one line high.
CSize CDC::GetTextExtent(std::u16string_view text) const
{
    const QFontMetrics fm = m_state->Metrics();
    return {fm.horizontalAdvance(platform::ToQString(text)), fm.height()};
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm) return FALSE;
    const QFont font = m_state->Font();
    const QFontMetrics fm(font);
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // The part of the cell above the character height: a cell of 15 for a 13-pixel font gives 2. A
    // font not sized in pixels gives 0.
    tm->tmInternalLeading = std::max(0, fm.height() - (font.pixelSize() > 0 ? font.pixelSize() : fm.height()));
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = font.weight();
    return TRUE;
}

int CDC::GetDeviceCaps(int index) const
{
    const int dpi = m_state->dpi;
    int width = 1920;
    int height = 1080;
    // A memory context reports the size of its bitmap, a painting one its device rectangle, and
    // the rest the fixed screen size.
    if (const QImage* img = m_state->Image()) {
        width = img->width();
        height = img->height();
    } else if (m_state->kind == DCState::Painter && m_state->device.isValid()) {
        width = m_state->device.width();
        height = m_state->device.height();
    }
    switch (index) {
    case LOGPIXELSX: case LOGPIXELSY: return dpi;
    case HORZRES: return width;
    case VERTRES: return height;
    // Converts pixels to millimetres at 25.4 to the inch, scaled by ten to stay in integers. At 96
    // dpi, 1920 pixels come to 508.
    case HORZSIZE: return MulDiv(width, 254, dpi * 10);
    case VERTSIZE: return MulDiv(height, 254, dpi * 10);
    case BITSPIXEL: return 32;
    case TECHNOLOGY: return m_state->technology;
    case NUMCOLORS: return m_state->numColors;
    default: return 0;
    }
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int srcX, int srcY, DWORD rop)
{
    // An unscaled copy is a stretch between two areas of the same size.
    return StretchBlt(x, y, width, height, source, srcX, srcY, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int srcX, int srcY, int srcWidth,
                     int srcHeight, DWORD rop)
{
    QPainter* p = m_state->Ready();
    const QRect target(m_state->Map(x, y), QSize(width, height));
    // These three operations need no source, so they are handled before the source is checked.
    if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY) {
        if (p) p->fillRect(target, rop == BLACKNESS ? QBrush(Qt::black) : rop == WHITENESS ? QBrush(Qt::white) : m_state->Brush());
        return TRUE;
    }
    if (!source) return FALSE;
    // Pixels can only come from a memory context, since other kinds have no image to read.
    const QImage* img = source->m_state->Image();
    if (!img) return FALSE;
    if (!p) return m_state->kind == DCState::Info ? TRUE : FALSE;
    // The source position goes through the source context's origins, not those of the target.
    const QPoint sp = source->m_state->Map(srcX, srcY);
    const QRect from(sp, QSize(srcWidth, srcHeight));
    QImage converted;
    const QImage* picture = img;
    QRect part = from;
    if (source->m_state->bitmap && source->m_state->bitmap->twoColour) {
        // Ink takes this context's text colour, paper its background colour.
        converted = img->copy(from);
        // The recolouring is done on a copy, so the source bitmap keeps its black and white and
        // can be drawn again in other colours.
        const QRgb ink = platform::ToQColor(m_state->text).rgb();
        const QRgb paper = platform::ToQColor(m_state->bk).rgb();
        for (int yy = 0; yy < converted.height(); ++yy) {
            auto* line = reinterpret_cast<QRgb*>(converted.scanLine(yy));
            for (int xx = 0; xx < converted.width(); ++xx)
                line[xx] = qGray(line[xx]) < 128 ? ink : paper;
        }
        picture = &converted;
        // The copy holds only the wanted area and starts at 0, 0, so the original offset no longer
        // applies.
        part = converted.rect();
    }
    switch (rop) {
    case SRCINVERT: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case SRCAND: p->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCPAINT: p->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    // An operation not named above is treated as a plain copy that overwrites the target.
    default: p->setCompositionMode(QPainter::CompositionMode_Source); break;
    }
    p->drawImage(target, *picture, part);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

namespace platform {
// Reports the colour of a solid or hatched brush. It fails for a hollow one, which has none;
// colour may be null when only the answer matters.
bool BrushColour(HBRUSH brush, COLORREF* colour)
{
    if (!brush || brush->type != HGDIOBJ__::Brush || brush->style == 1) return false;
    if (colour) *colour = brush->colour;
    return true;
}
} // namespace platform

namespace platform {
// Gives Qt drawing code the painter with the context's clip applied, or null when the context
// cannot draw. Logical rectangles must first go through MapToPainter, as the origins are not set
// on the painter.
QPainter* ReadyPainter(CDC& dc)
{
    return dc.State()->Ready();
}

QRect MapToPainter(CDC& dc, const RECT& rect)
{
    return dc.State()->Map(rect);
}
} // namespace platform
