/*
 * Turns a curve index or a base colour into the colour or marker it is drawn with. The index
 * functions reduce any WORD by modulo, so no index can reach past a palette, and FadeColor pulls
 * the three channels toward their common mean through FadeChannel. Nothing here keeps state.
 */
#include "reports/framework/OverlayStyle.h"

#include <array>
#include <cmath>

namespace {

// std::array accepts fewer initialisers than its size and zero-fills the rest, so raising
// kOverlayColorCount without adding colours here and in kLivePalette would silently give black
// entries.
constexpr std::array<COLORREF, kOverlayColorCount> kOverlayPalette = {
    RGB(224, 0, 0),     RGB(0, 128, 0),   RGB(0, 0, 225),     RGB(0, 128, 128),
    RGB(128, 0, 128),   RGB(128, 128, 0), RGB(0, 0, 0),       RGB(128, 128, 128),
    RGB(0, 255, 255),   RGB(255, 0, 255), RGB(0, 255, 255),   RGB(255, 255, 0),
    RGB(0, 128, 128),   RGB(128, 0, 128), RGB(0, 255, 0),     RGB(0, 0, 128),
};

constexpr std::array<COLORREF, kOverlayColorCount> kLivePalette = {
    RGB(255, 0, 0),     RGB(0, 225, 0),   RGB(0, 0, 225),     RGB(0, 158, 158),
    RGB(158, 0, 158),   RGB(158, 158, 0), RGB(0, 60, 120),    RGB(158, 158, 158),
    RGB(0, 205, 205),   RGB(255, 0, 255), RGB(0, 255, 255),   RGB(255, 255, 0),
    RGB(0, 128, 128),   RGB(128, 0, 128), RGB(0, 128, 0),     RGB(0, 0, 128),
};

int FadeChannel(int channel, int grey, float factor)
{
    // The single-precision factor is widened before the product, so that
    // (0 - 85) x 0.4f comes to -34.0000005 and the channel truncates to 50.
    const double value = grey + (channel - grey) * static_cast<double>(factor);
    // Both clamps come before the cast, because converting a double that int cannot hold is
    // undefined.
    if (!(value > 0.0))
        return 0;   // also a NaN factor
    if (value >= 255.0)
        return 255;
    return static_cast<int>(std::trunc(value));
}

} // namespace

COLORREF GetOverlayColor(WORD i) { return kOverlayPalette[i % kOverlayColorCount]; }

WORD GetOverlayMarker(WORD i) { return static_cast<WORD>(i % kOverlayMarkerCount); }

COLORREF CurveColor(WORD i) { return kLivePalette[i % kOverlayColorCount]; }

WORD CurveMarker(WORD i) { return static_cast<WORD>(i % kOverlayMarkerCount); }

COLORREF FadeColor(COLORREF color, float factor)
{
    const int red = GetRValue(color);
    const int green = GetGValue(color);
    const int blue = GetBValue(color);
    const int grey = (red + green + blue) / 3;
    // With a factor of 0.4f, RGB(255, 0, 0) has grey 85 and becomes RGB(153, 50, 50).
    return RGB(FadeChannel(red, grey, factor), FadeChannel(green, grey, factor), FadeChannel(blue, grey, factor));
}
