// The device context: colours, memory bitmaps, text measuring and drawing.
#include "UiTest.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"

namespace {

using GdiTest = UiTest;

TEST_F(GdiTest, ColoursAreBlueGreenRed)
{
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(RGB(0, 255, 0), 0x00FF00u);
    EXPECT_EQ(RGB(0, 0, 255), 0xFF0000u);
    // A COLORREF keeps blue in bits 16 to 23, green in 8 to 15 and red in the lowest byte.
    // 0x123456 therefore splits into blue 0x12, green 0x34 and red 0x56, the reverse of the usual
    // web notation.
    EXPECT_EQ(GetRValue(0x123456), 0x56);
    EXPECT_EQ(GetGValue(0x123456), 0x34);
    EXPECT_EQ(GetBValue(0x123456), 0x12);
}

TEST_F(GdiTest, RedRectangleInAMemoryBitmapReadsBackRed)
{
    CDC screen;
    screen.CreateIC();
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 40, 30));
    // The bitmap selected before is kept because the last line of the test puts it back. `bitmap`
    // is declared after `mem` and so destroyed first, and by then it must no longer be selected.
    CBitmap* old = mem.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(mem.GetPixel(5, 5), RGB(0, 0, 0)); // a new bitmap is black

    CBrush red(0x0000FF);
    CPen none(PS_NULL, 0, 0);
    CBrush* oldBrush = mem.SelectObject(&red);
    CPen* oldPen = mem.SelectObject(&none);
    // The null pen draws no outline, so what turns red comes from the brush alone. The points
    // checked lie on both sides of the left edge at 10 and beyond the right edge at 30.
    mem.Rectangle(10, 10, 30, 20);
    EXPECT_EQ(mem.GetPixel(10, 10), 0x0000FFu);
    EXPECT_EQ(mem.GetPixel(20, 15), 0x0000FFu);
    EXPECT_EQ(mem.GetPixel(9, 10), 0u);
    EXPECT_EQ(mem.GetPixel(35, 15), 0u);
    mem.SelectObject(oldBrush);
    mem.SelectObject(oldPen);

    // A rectangle with a pen: the outline lies inside, the right and bottom
    // edges just outside are untouched.
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    mem.SelectObject(&green);
    mem.SelectStockObject(NULL_BRUSH);
    // Right and bottom are exclusive: the 5 by 5 outline runs from 0 to 4, so (4, 4) is green and
    // (5, 5) is still black. The null brush leaves the inside, such as (2, 2), as it was.
    mem.Rectangle(0, 0, 5, 5);
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(mem.GetPixel(4, 4), RGB(0, 255, 0));
    EXPECT_EQ(mem.GetPixel(5, 5), 0u);
    EXPECT_EQ(mem.GetPixel(2, 2), 0u);

    mem.FillSolidRect(CRect(0, 25, 40, 30), RGB(1, 2, 3));
    EXPECT_EQ(mem.GetPixel(39, 29), RGB(1, 2, 3));
    // The bitmap is 40 wide, so x ends at 39. Reading at 40 gives CLR_INVALID instead of a colour.
    EXPECT_EQ(mem.GetPixel(40, 29), CLR_INVALID);

    // Copying from one memory bitmap to another.
    CDC copy;
    copy.CreateCompatibleDC(&screen);
    CBitmap target;
    target.CreateCompatibleBitmap(&screen, 40, 30);
    copy.SelectObject(&target);
    // `mem` must still hold its bitmap here, as it is the source. Pixel (20, 15) is still red from
    // the first rectangle: the outline stayed within 0 to 4 and the solid fill began at row 25.
    ASSERT_TRUE(copy.BitBlt(0, 0, 40, 30, &mem, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.GetPixel(20, 15), 0x0000FFu);
    mem.SelectObject(old);
}

TEST_F(GdiTest, MeasuresTextInTheDialogFont)
{
    // The dialog font: 8 points at 96 dpi are 11 pixels.
    LOGFONT lf;
    // 8 * 96 / 72 is 10.67, rounded to 11. The minus sign asks for the character height, without
    // the internal leading that a positive cell height would include.
    lf.lfHeight = -11;
    const std::u16string_view face = u"MS Shell Dlg 2";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CDC dc;
    dc.CreateIC();
    CFont* old = dc.SelectObject(&font);
    const CSize one = dc.GetTextExtent(u"H");
    const CSize eight = dc.GetTextExtent(u"HHHHHHHH");
    EXPECT_GT(one.cx, 3);
    // Widths must add up exactly, with no rounding or extra gap between characters, while the
    // height stays that of one line.
    EXPECT_EQ(eight.cx, 8 * one.cx);
    EXPECT_EQ(eight.cy, one.cy);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, eight.cy);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    // The dialog units of the same font.
    const platform::DialogTemplateData* t = platform::FindDialogTemplate(2241);
    ASSERT_NE(t, nullptr);
    // The template has to use this same font and size, because the vertical base unit is compared
    // with the text height measured above.
    EXPECT_EQ(platform::TemplateBaseUnits(*t).cy, tm.tmHeight);
    LOGFONT back;
    EXPECT_GT(font.GetLogFont(&back), 0);
    // The height comes back as it was requested, still negative, and not as the measured height of
    // the font.
    EXPECT_EQ(back.lfHeight, -11);
    dc.SelectObject(old);
}

TEST_F(GdiTest, PointFontsAndDrawTextMeasuring)
{
    CFont font;
    // The size is given in tenths of a point, so 80 means 8 points and gives the same -11 as the
    // pixel calculation for the dialog font.
    ASSERT_TRUE(font.CreatePointFont(80, u"MS Shell Dlg 2"));
    LOGFONT lf;
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -11);
    CDC dc;
    dc.CreateIC();
    dc.SelectObject(&font);
    const CSize word = dc.GetTextExtent(u"word");
    CRect r(0, 0, word.cx * 3, 0);
    // DT_CALCRECT draws nothing and only adjusts the rectangle. Three words and their two spaces
    // are wider than three bare words, so at most two fit on a line and the five words have to
    // wrap. The returned height must equal that of the adjusted rectangle.
    const int h = dc.DrawText(u"word word word word word", &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(h, 2 * word.cy); // broken over at least two lines
    EXPECT_EQ(r.Height(), h);
    EXPECT_LE(r.Width(), word.cx * 3);
    CRect single(0, 0, 1, 1);
    // With a single line nothing wraps, so the 1 pixel wide rectangle grows to the full width of
    // the word.
    dc.DrawText(u"word", &single, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(single.Width(), word.cx);
}

TEST_F(GdiTest, TextDrawnIntoABitmapColoursPixels)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&mem, 60, 20));
    mem.SelectObject(&bitmap);
    mem.FillSolidRect(CRect(0, 0, 60, 20), RGB(255, 255, 255));
    mem.SetTextColor(RGB(255, 0, 0));
    mem.SetBkMode(TRANSPARENT);
    CRect r(0, 0, 60, 20);
    mem.DrawText(u"HH", &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    int reddish = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const COLORREF c = mem.GetPixel(x, y);
            // White has green 255 and fails the second test, so only pixels mostly covered by the
            // red text count. A half-blended edge pixel, about (255, 128, 128), is left out, and
            // the low limit of 5 keeps the check independent of exact glyph shapes.
            if (GetRValue(c) > 200 && GetGValue(c) < 100) ++reddish;
        }
    EXPECT_GT(reddish, 5);
    EXPECT_TRUE(mem.SaveDC() > 0);
    // The shifted origin sends logical (0, 0) to device pixel (10, 5). RestoreDC(-1) returns to
    // the most recently saved state, so the same pixel is then read at its plain coordinates.
    mem.SetViewportOrg(10, 5);
    mem.SetPixel(0, 0, RGB(0, 0, 255));
    EXPECT_TRUE(mem.RestoreDC(-1));
    EXPECT_EQ(mem.GetPixel(10, 5), RGB(0, 0, 255));
}

TEST_F(GdiTest, PicturesSaveAsPng)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&mem, 8, 8));
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(8, 8));
    EXPECT_TRUE(bitmap.SaveToFile(u"small.png"));
    CBitmap loaded;
    ASSERT_TRUE(loaded.LoadFromFile(u"small.png"));
    EXPECT_EQ(loaded.GetBitmapDimension(), CSize(8, 8));
    EXPECT_FALSE(loaded.LoadFromFile(u"missing.png"));
    // An empty width and an excessive one are both refused by the return value.
    EXPECT_FALSE(bitmap.CreateCompatibleBitmap(&mem, 0, 10));
    EXPECT_FALSE(bitmap.CreateCompatibleBitmap(&mem, 100000, 10));
}

} // namespace
