/*
 * Backs a device context with a QImage that the object owns: Create sizes the image and opens the
 * context on it, and SaveToFile closes the context before writing the image out.
 */
#include "platform/ui/ImageDC.h"

#include <QImage>

#include "platform/ui/PaintDeviceDC.h"
#include "platform/ui/QtText.h"

CImageDC::CImageDC() = default;

CImageDC::~CImageDC() { DeleteDC(); }

BOOL CImageDC::Create(int width, int height, int dpi, bool bDrawn, int technology)
{
    DeleteDC();
    if (width <= 0 || height <= 0 || dpi <= 0)
        return FALSE;
    const int w = bDrawn ? width : 16;
    const int h = bDrawn ? height : 16;
    m_image = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
    if (m_image->isNull())
        return FALSE;
    m_image->fill(Qt::white);
    // Qt stores resolution per metre: 96 dpi gives 3779.5, rounded to 3780.
    const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
    m_image->setDotsPerMeterX(dotsPerMeter);
    m_image->setDotsPerMeterY(dotsPerMeter);
    return platform::BeginOnPaintDevice(*this, m_image.get(), technology, -1, width, height, dpi) ? TRUE : FALSE;
}

BOOL CImageDC::SaveToFile(std::u16string_view path)
{
    if (!m_image)
        return FALSE;
    // Drawing ends here; more of it needs a new Create.
    DeleteDC();
    return m_image->save(platform::ToQString(path), "PNG") ? TRUE : FALSE;
}
