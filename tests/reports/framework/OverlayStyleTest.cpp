// Overlay colours, markers and the fade toward grey.
#include <gtest/gtest.h>

#include <limits>

#include "reports/framework/OverlayStyle.h"

TEST(OverlayStyle, PaletteWrapsAfterSixteen)
{
    const COLORREF expected[16] = {
        RGB(224, 0, 0),   RGB(0, 128, 0),   RGB(0, 0, 225),   RGB(0, 128, 128),
        RGB(128, 0, 128), RGB(128, 128, 0), RGB(0, 0, 0),     RGB(128, 128, 128),
        RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 0),
        RGB(0, 128, 128), RGB(128, 0, 128), RGB(0, 255, 0),   RGB(0, 0, 128),
    };
    for (WORD i = 0; i < 16; ++i) {
        EXPECT_EQ(GetOverlayColor(i), expected[i]) << i;
        // i + 16 is computed as int, hence the cast back to WORD.
        EXPECT_EQ(GetOverlayColor(static_cast<WORD>(i + 16)), expected[i]) << i;
    }
    EXPECT_EQ(GetOverlayColor(16), RGB(224, 0, 0));
    // The largest WORD also wraps: 65535 = 16 x 4095 + 15.
    EXPECT_EQ(GetOverlayColor(0xFFFF), expected[15]);
}

TEST(OverlayStyle, MarkersCycleThroughNine)
{
    // Pairs of overlay index and expected marker, chosen around the wrap at 8 and 9 and again at
    // 17 and 18. The last one is 65535 = 9 x 7281 + 6, so marker 6.
    const WORD cases[][2] = {{0, 0}, {1, 1}, {8, 8}, {9, 0}, {10, 1}, {17, 8}, {18, 0}, {0xFFFF, 0xFFFF % 9}};
    for (const auto& c : cases)
        EXPECT_EQ(GetOverlayMarker(c[0]), c[1]) << c[0];
}

TEST(OverlayStyle, FadeTowardGrey)
{
    struct Case {
        COLORREF in;
        float factor;
        COLORREF out;
    };
    // Each channel becomes grey + (channel - grey) x factor, cut to an integer, so factor 1 keeps
    // the colour and 0 gives plain grey. For (200, 100, 0) grey is 100, and -1 mirrors the
    // channels around it. NaN must give black.
    const Case cases[] = {
        // Green and blue come to 50.9999995 and truncate.
        {RGB(255, 0, 0), 0.4f, RGB(153, 50, 50)},
        {RGB(128, 128, 128), 0.4f, RGB(128, 128, 128)},
        {RGB(0, 0, 0), 0.4f, RGB(0, 0, 0)},
        {RGB(255, 255, 255), 0.4f, RGB(255, 255, 255)},
        // Grey 42 (integer mean of 128): 42 + 86 x 0.4 = 76.4; 42 - 42 x 0.4 = 25.2.
        {RGB(0, 128, 0), 0.4f, RGB(25, 76, 25)},
        // Grey 75: 75 + 150 x 0.4 = 135.0000009; 75 - 75 x 0.4 = 44.99999955.
        {RGB(0, 0, 225), 0.4f, RGB(44, 44, 135)},
        {RGB(12, 34, 56), 1.0f, RGB(12, 34, 56)},
        {RGB(12, 34, 56), 0.0f, RGB(34, 34, 34)},
        // Factors beyond 1 push away from grey and clamp.
        {RGB(255, 0, 0), 3.0f, RGB(255, 0, 0)},
        {RGB(200, 100, 0), -1.0f, RGB(0, 100, 200)},
        {RGB(10, 20, 30), std::numeric_limits<float>::quiet_NaN(), RGB(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FadeColor(c.in, c.factor), c.out)
            << GetRValue(c.in) << "," << GetGValue(c.in) << "," << GetBValue(c.in) << " x " << c.factor;
    // Grey is 224 / 3 = 74 in integers. The expected values fit a factor of 0.4: 74 + 150 x 0.4 =
    // 134 and 74 - 74 x 0.4 = 44.4, cut to 44.
    EXPECT_EQ(FadeColor(GetOverlayColor(0), kOverlayFillFade), RGB(134, 44, 44));
}
