// The draw view's progress bar and the text view, checked on the pixels of
// pictures drawn into memory; the shared dialog fonts.
#include "FieldsTest.h"
#include "FrameTestSupport.h"

#include <cstring>

#include "platform/ui/Frame.h"
#include "platform/ui/Gdi.h"
#include "ui/DialogFonts.h"
#include "ui/TextView.h"
#include "ui/ZVViewFrame.h"

using namespace fieldtest;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory picture filled with one colour.
class CPicture {
public:
    CPicture(int cx, int cy, COLORREF fill)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, cx, cy);
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, cx, cy, fill);
    }
    // The old bitmap goes back first because m_bitmap, declared after m_dc, is destroyed before
    // it, and GDI does not delete a bitmap that is still selected into a device context.
    ~CPicture() { m_dc.SelectObject(m_pOld); }
    CDC* DC() { return &m_dc; }
    COLORREF Pixel(int x, int y) const { return m_dc.GetPixel(x, y); }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

using DrawViewTest = FieldsTest;

TEST_F(DrawViewTest, ProgressBarSplitsAtThePercentOfItsWidth)
{
    // split is the first column that is no longer blue: left + (right - left) x percent / 100, so
    // 10..110 at 37 splits at 10 + 37 = 47.
    struct SCase {
        WORD left, right, percent;
        int split;
    };
    const SCase cases[] = {
        {10, 110, 0, 10},   {10, 110, 37, 47}, {10, 110, 100, 110},
        {3, 10, 50, 6},     // 3 + 7 x 50 / 100, whole numbers
        {20, 180, 99, 178}, // 20 + 160 x 99 / 100 = 178.4
        {10, 110, 250, 110},  // an overshoot fills the bar and no more
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ".." << c.right << " at " << c.percent);
        // The green differs from the bar's blue, white and black, so a pixel painted outside the
        // bar shows up. At 250 percent an unlimited filling would run to 10 + 250 = 260 and cover
        // the probe at column 112.
        CPicture picture(200, 40, RGB(0, 128, 0));
        picture.DC()->SelectStockObject(BLACK_PEN);
        CZVDrawView::DrawProgressBar(picture.DC(), c.left, 5, c.right, 25, kBlue, CStr(), c.percent);
        const int y = 15;
        // The columns left and right belong to the outline, so only those between them are
        // compared. With split equal to left all of them must be white, with split equal to right
        // all blue.
        for (int x = c.left + 1; x < c.right; ++x)
            ASSERT_EQ(picture.Pixel(x, y), x < c.split ? kBlue : kWhite) << "x = " << x;
        // The outline in the current pen; nothing drawn outside it.
        EXPECT_EQ(picture.Pixel(c.left, y), kBlack);
        EXPECT_EQ(picture.Pixel(c.right, y), kBlack);
        EXPECT_EQ(picture.Pixel((c.left + c.right) / 2, 5), kBlack);
        EXPECT_EQ(picture.Pixel((c.left + c.right) / 2, 25), kBlack);
        EXPECT_EQ(picture.Pixel(c.right + 2, y), RGB(0, 128, 0));
    }
}

TEST_F(DrawViewTest, ProgressBarTextIsGreyAndCentredOnBothFillings)
{
    // At 0 and 100 percent the filling has a single colour, so any inner pixel that is neither
    // white nor blue must come from the text.
    for (const WORD percent : {WORD(0), WORD(100)}) {
        CPicture picture(200, 40, kWhite);
        CZVDrawView::DrawProgressBar(picture.DC(), 0, 0, 199, 39, kBlue, CStr(u"MMMM"), percent);
        // Grey text pixels, as far left of the centre as right of it.
        int nLeftmost = 200;
        // The two limits start crossed, 200 and -1, and stay so if no text pixel is found; the
        // ASSERT_LE below then fails before the centre is computed.
        int nRightmost = -1;
        for (int y = 1; y < 39; ++y)
            for (int x = 1; x < 199; ++x) {
                const COLORREF c = picture.Pixel(x, y);
                if (c != kWhite && c != kBlue) {
                    nLeftmost = std::min(nLeftmost, x);
                    nRightmost = std::max(nRightmost, x);
                }
            }
        ASSERT_LE(nLeftmost, nRightmost) << "no text drawn at " << percent;
        // The bar spans columns 0 to 199, so its centre is 99.5.
        EXPECT_NEAR((nLeftmost + nRightmost) / 2.0, 99.5, 3.0);
        // The blue filling has a red value of 0, which would win the minimum below; the shade can
        // be read from the red channel only on white.
        if (percent == 0) {
            // On white, the darkest text pixel is the grey of the text, not black.
            int nDarkest = 255;
            for (int y = 1; y < 39; ++y)
                for (int x = nLeftmost; x <= nRightmost; ++x)
                    nDarkest = std::min(nDarkest, GetRValue(picture.Pixel(x, y)));
            EXPECT_GE(nDarkest, 0x90);
            EXPECT_LE(nDarkest, 0xA0);
        }
    }
}

TEST_F(DrawViewTest, HeavyDialogFontIsTheDialogFaceAtEightPointsHeavy)
{
    CFont* pHeavy = GetHeavyDialogFont();
    ASSERT_NE(pHeavy, nullptr);
    // A second call returns the same object: the font is shared, so a caller must not delete it.
    EXPECT_EQ(GetHeavyDialogFont(), pHeavy);
    LOGFONT logFont;
    pHeavy->GetLogFont(&logFont);
    EXPECT_EQ(logFont.lfWeight, FW_HEAVY);
    EXPECT_EQ(std::u16string(logFont.lfFaceName), u"MS Shell Dlg 2");
    EXPECT_EQ(logFont.lfItalic, 0);
    EXPECT_GT(GetHeavyDialogFontMetrics().tmHeight, 0);
    EXPECT_GT(GetDialogFontMetrics().tmHeight, 0);
    // The two fonts have the same size.
    EXPECT_NEAR(GetHeavyDialogFontMetrics().tmHeight, GetDialogFontMetrics().tmHeight, 2);
}

class TextViewTest : public FrameInMainTest<CZVViewFrame> {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        OpenFrame(CSize(900, 700), CRect(0, 0, 600, 600));
    }
    // The first row with a dark pixel when the view draws itself into a
    // picture of its size; -1 when nothing is drawn.
    static int FirstTextRow(CTextView* pView)
    {
        CRect client;
        pView->GetClientRect(&client);
        CPicture picture(client.Width(), client.Height(), kWhite);
        pView->Draw(picture.DC());
        // Rows are scanned from the top, so the first dark pixel found gives the topmost text row.
        // Red below 128 counts as dark, which passes over the lighter pixels at smoothed glyph
        // edges.
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                if (GetRValue(picture.Pixel(x, y)) < 128)
                    return y;
        return -1;
    }
    // Height of one text line in the heavy dialog font, the unit in which the tests below state
    // positions. An information context is enough to measure text, and the shared font is
    // deselected before the context goes away.
    static int TextHeight()
    {
        CDC dc;
        dc.CreateIC();
        CFont* pOld = dc.SelectObject(GetHeavyDialogFont());
        const int cy = dc.GetTextExtent(u"Ready").cy;
        dc.SelectObject(pOld);
        return cy;
    }
};

// The text is expected to start at half the view's height less four lines, but not above the top.
// At 8 x cy high the short view is just at the limit: 4 x cy - 4 x cy = 0. For the tall view of
// 500 and a cy of 13, the start is 250 - 52 = 198. The checks allow a range of one line height
// because a glyph's first dark row may lie below the top of its line.
TEST_F(TextViewTest, ShortViewDrawsFromTheTopTallViewFourLinesAboveTheCentre)
{
    const int cy = TextHeight();
    ASSERT_GT(cy, 0);
    auto* pShort = new CTextView(m_pFrame, CRect(0, 0, 300, 8 * cy));
    pShort->SetText(CStr(u"Ready"));
    EXPECT_EQ(pShort->GetText(), CStr(u"Ready"));
    const int nShortRow = FirstTextRow(pShort);
    ASSERT_GE(nShortRow, 0);
    EXPECT_LT(nShortRow, cy);

    auto* pTall = new CTextView(m_pFrame, CRect(0, 0, 300, 500));
    pTall->SetText(CStr(u"Ready"));
    const int nTop = 250 - 4 * cy;
    const int nTallRow = FirstTextRow(pTall);
    EXPECT_GE(nTallRow, nTop);
    EXPECT_LT(nTallRow, nTop + cy);
}

TEST_F(TextViewTest, LineBreaksStartNewCentredLines)
{
    auto* pView = new CTextView(m_pFrame, CRect(0, 0, 300, 100));
    pView->SetText(CStr(u"Ready\nWaiting for the analyzer"));
    CPicture picture(300, 100, kWhite);
    pView->Draw(picture.DC());
    // Dark pixels on two separate bands of rows.
    std::vector<bool> rows(100, false);
    // The inner loop stops at a row's first dark pixel; if it went on, the next light pixel would
    // set the row back to false.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300 && !rows[static_cast<size_t>(y)]; ++x)
            rows[static_cast<size_t>(y)] = GetRValue(picture.Pixel(x, y)) < 128;
    int nBands = 0;
    // A band is counted at its first row, a dark one with no dark row directly above. Dark rows 10
    // to 18 and 24 to 32 give two bands. The test for y == 0 keeps the index from going below
    // zero.
    for (int y = 0; y < 100; ++y)
        if (rows[static_cast<size_t>(y)] && (y == 0 || !rows[static_cast<size_t>(y - 1)]))
            ++nBands;
    EXPECT_EQ(nBands, 2);
}

} // namespace
