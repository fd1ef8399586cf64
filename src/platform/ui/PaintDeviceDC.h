#pragma once
// A device context over any Qt paint device (a PDF page, a printer, an SVG
// picture, an image): it draws with the device's own size (HORZRES,
// VERTRES) and resolution (LOGPIXELSX, LOGPIXELSY), and TECHNOLOGY answers
// what the caller says the device is. For the window classes and writers
// that own such a device; the rest of the program sees only the CDC.
#include "platform/ui/Gdi.h"

class QPaintDevice;

namespace platform {

// Begins painting on the device through a painter the context owns, ending
// whatever the context drew on before; DeleteDC (or the context's end) ends
// the painting. False when the device cannot be painted on. numColors is
// what NUMCOLORS answers (-1: more colours than a palette holds; 2 for a
// black-and-white device).
bool BeginOnPaintDevice(CDC& dc, QPaintDevice* device, int technology = DT_RASDISPLAY, int numColors = -1);
// The same for a device whose own metrics do not describe the page (a
// QPicture that records a page to be played later): the page's size in
// pixels and its resolution are given.
bool BeginOnPaintDevice(CDC& dc, QPaintDevice* device, int technology, int numColors, int width, int height,
                        int dpi);

} // namespace platform
