#pragma once
// CImageDC: a device context of a chosen size and resolution over an image
// it owns: pagination and drawing at printer resolutions without a
// printer. A measuring context keeps a small image but answers the chosen
// size (HORZRES, VERTRES) and resolution (LOGPIXELSX, LOGPIXELSY).
// No Qt here.
#include <memory>
#include <string_view>

#include "platform/ui/Gdi.h"

class QImage;

class CImageDC : public CDC {
public:
    CImageDC();
    ~CImageDC() override;

    // A white page of width x height pixels at dpi pixels per inch; with
    // bDrawn false the drawing is not kept (a measuring context).
    BOOL Create(int width, int height, int dpi, bool bDrawn = true, int technology = DT_RASPRINTER);
    // Saves what was drawn as a PNG file.
    BOOL SaveToFile(std::u16string_view path);

private:
    std::unique_ptr<QImage> m_image;
};
