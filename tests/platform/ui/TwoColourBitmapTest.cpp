// Two-colour bitmaps copied into colour contexts, the exclusive-or copy,
// and cursors of the program's resources.
#include "UiTest.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/MouseTrack.h"

namespace {

using TwoColourBitmapTest = UiTest;

// A memory picture of one colour.
struct SPicture {
    // The bitmap has to be selected before the fill, because drawing in a memory context goes to
    // the selected bitmap. The one it displaces is kept so that the destructor can put it back.
    SPicture(int cx, int cy, COLORREF fill)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, cx, cy);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, fill);
    }
    ~SPicture() { dc.SelectObject(old); }
    // The mask keeps the three colour bytes, so the result compares directly with an RGB value.
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y) & 0xFFFFFF; }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

TEST_F(TwoColourBitmapTest, InkTakesTheTextColourAndPaperTheBackground)
{
    // 4 x 2 pixels, rows of 16-bit words, a set bit is white: row 0 ink at
    // x 0 and 2, row 1 ink at x 3.
    const unsigned char bits[] = {0x5F, 0xFF, 0xEF, 0xFF};
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(4, 2, 1, 1, bits));
    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap* old = source.SelectObject(&mono);
    // The target is one pixel larger on each side than the 4 x 2 block copied into it, so the
    // corner checks below show whether the copy stays inside its rectangle.
    SPicture target(6, 4, RGB(9, 9, 9));
    target.dc.SetTextColor(RGB(0, 192, 0));
    target.dc.SetBkColor(RGB(255, 255, 128));
    ASSERT_TRUE(target.dc.BitBlt(1, 1, 4, 2, &source, 0, 0, SRCCOPY));
    const bool ink[2][4] = {{true, false, true, false}, {false, false, false, true}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.At(1 + x, 1 + y), ink[y][x] ? RGB(0, 192, 0) : RGB(255, 255, 128)) << x << "," << y;
    EXPECT_EQ(target.At(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(target.At(5, 3), RGB(9, 9, 9));
    source.SelectObject(old);
}

TEST_F(TwoColourBitmapTest, ExclusiveOrCombinesSourceAndDestination)
{
    SPicture source(2, 1, 0);
    source.dc.SetPixel(0, 0, RGB(0x0F, 0xF0, 0x55));
    source.dc.SetPixel(1, 0, RGB(0, 0, 0));
    SPicture target(2, 1, RGB(0xFF, 0x0F, 0x50));
    ASSERT_TRUE(target.dc.BitBlt(0, 0, 2, 1, &source.dc, 0, 0, SRCINVERT));
    // Each channel is combined by itself: 0x0F ^ 0xFF = 0xF0, 0xF0 ^ 0x0F = 0xFF and 0x55 ^ 0x50 =
    // 0x05.
    EXPECT_EQ(target.At(0, 0), RGB(0xF0, 0xFF, 0x05));
    EXPECT_EQ(target.At(1, 0), RGB(0xFF, 0x0F, 0x50)); // black leaves it unchanged
    // Twice restores the destination.
    ASSERT_TRUE(target.dc.BitBlt(0, 0, 2, 1, &source.dc, 0, 0, SRCINVERT));
    EXPECT_EQ(target.At(0, 0), RGB(0xFF, 0x0F, 0x50));
}

TEST_F(TwoColourBitmapTest, ColourBitmapsCopyUnchanged)
{
    SPicture source(1, 1, RGB(10, 20, 30));
    SPicture target(1, 1, 0);
    // Red and green would show up in the pixel if a copy between two colour bitmaps used these
    // colours as it does for a two-colour source.
    target.dc.SetTextColor(RGB(255, 0, 0));
    target.dc.SetBkColor(RGB(0, 255, 0));
    ASSERT_TRUE(target.dc.BitBlt(0, 0, 1, 1, &source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.At(0, 0), RGB(10, 20, 30));
}

TEST_F(TwoColourBitmapTest, UnknownCursorIdsHaveNoCursor)
{
    EXPECT_EQ(platform::LoadCursor(54321), nullptr);
    EXPECT_NE(platform::LoadCursor(IDC_ARROW), nullptr);
    // The handle leads back to the id it was loaded by.
    EXPECT_EQ(platform::CursorId(platform::LoadCursor(IDC_ARROW)), IDC_ARROW);
}

} // namespace
