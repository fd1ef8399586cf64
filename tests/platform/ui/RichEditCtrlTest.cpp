// The rich-text control: contents in and out as RTF, formats of the whole
// text, wrapped lines and content height, the user's edits, rendering into
// a rectangle of a device context at screen and printer resolutions; and
// device-independent bitmaps stretched into a rectangle.
#include "UiTest.h"

#include <QImage>

#include <filesystem>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/ImageDC.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/TestHooks.h"
#include "platform/TextConv.h"
#include "support/TestSupport.h"

namespace {

// Runs a rich-text control inside a shown parent window, both rebuilt by SetUp for each test.
// Contents go in as a document, plain text, RTF or typed keys, and are read back as a document,
// text, wrapped lines or rendered pixels. Two counters, one in the control and one in its parent,
// tell edits by the user from changes by code. The last test uses only device contexts and feeds
// them small hand-built bitmaps, whole and damaged.
class RichEditTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, u"TestFrame", u"Rich edit", WS_OVERLAPPED, CRect(0, 0, 420, 320), nullptr, 0));
        m_parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, CRect(10, 10, 310, 210), &m_parent, 100));
    }
    void TearDown() override
    {
        // The child window goes before its parent, and both go before the base fixture is torn
        // down.
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
        UiTest::TearDown();
    }

    class CRecordingEdit : public CRichEditCtrl {
    public:
        void OnContentsChanged() override { ++nChanged; }
        int nChanged = 0;
    };
    class CParent : public CWnd {
    public:
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            // A control's notification code is in the high word of wParam, its id in the low word.
            if (HIWORD(wParam) == EN_CHANGE)
                ++nEnChange;
            return CWnd::OnCommand(wParam, lParam);
        }
        int nEnChange = 0;
    };

    // Two paragraphs that differ in alignment, with runs that differ in face, size, colour and
    // effects, so a property lost on the way shows up in a comparison. Sizes are in half points:
    // 28 is 14 points, 16 is 8 points. U+2028 is a line break inside a paragraph, not a new
    // paragraph.
    static SRtfDocument Formatted()
    {
        SRtfDocument doc;
        doc.paragraphs.resize(2);
        doc.paragraphs[0].align = ERtfAlign::Center;
        SRtfCharFormat big;
        big.face = u"DejaVu Serif";
        big.halfPoints = 28;
        big.bold = true;
        big.hasColour = true;
        big.colour = RGB(200, 0, 0);
        SRtfCharFormat small;
        small.face = u"DejaVu Sans";
        small.halfPoints = 16;
        small.italic = true;
        small.underline = true;
        doc.paragraphs[0].runs = {{u"Surface area", big}, {u" (BET)", small}};
        SRtfCharFormat struck = small;
        struck.italic = false;
        struck.underline = false;
        struck.strikeOut = true;
        doc.paragraphs[1].align = ERtfAlign::Right;
        doc.paragraphs[1].runs = {{u"m\u00b2/g\u2028next", struck}};
        return doc;
    }

    // The narrowest width at which "abcdef" still shows as the two lines
    // "abc" and "def" (found by trying, as the font decides it).
    void WrapAfterThree()
    {
        m_edit.SetText(u"abcdef");
        // Narrows one pixel at a time, so the first width that fits the condition is the widest
        // one.
        for (int width = 200; width > 4; --width) {
            m_edit.MoveWindow(10, 10, width, 100);
            if (m_edit.GetLineCount() == 2 && m_edit.GetLine(0) == u"abc")
                return;
        }
        FAIL() << "no width wraps abcdef after abc";
    }

    CParent m_parent;
    CRecordingEdit m_edit;
};

TEST_F(RichEditTest, FormattedTextSurvivesStreamingOutAndIn)
{
    m_edit.SetDocument(Formatted());
    EXPECT_EQ(m_edit.GetDocument(), Formatted());
    const std::string rtf = m_edit.StreamOutRtf();
    // Replaces the contents so that the comparison below cannot pass on the old document.
    m_edit.SetText(u"something else");
    ASSERT_TRUE(m_edit.StreamInRtf(rtf));
    EXPECT_EQ(m_edit.GetDocument(), Formatted());
    // Paragraphs are joined by a carriage return and line feed, while the break inside a paragraph
    // reads as a vertical tab.
    EXPECT_EQ(m_edit.GetText(), u"Surface area (BET)\r\nm\u00b2/g\vnext");
    // The paragraphs are centred and right-aligned; the answer here is that of the first.
    EXPECT_EQ(m_edit.GetParaAlignment(), PFA_CENTER);
    // Not RTF: the contents stay.
    EXPECT_FALSE(m_edit.StreamInRtf("plain"));
    EXPECT_EQ(m_edit.GetDocument(), Formatted());
    EXPECT_FALSE(m_edit.GetModify());
}

TEST_F(RichEditTest, FormatsOfTheWholeText)
{
    m_edit.SetDocument(Formatted());
    CHARFORMAT cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR;
    // The mask says which properties to change and the effects give their values. Bold, underline
    // and strikeout are in the mask but not here, so they are switched off.
    cf.dwEffects = CFE_ITALIC;
    cf.yHeight = 187; // 13 hundredths of an inch
    cf.crTextColor = RGB(0, 0, 255);
    std::u16string face = u"DejaVu Sans Mono";
    std::copy(face.begin(), face.end(), cf.szFaceName);
    ASSERT_TRUE(m_edit.SetCharFormatAll(cf));
    ASSERT_TRUE(m_edit.SetParaAlignment(PFA_RIGHT));
    const SRtfDocument doc = m_edit.GetDocument();
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    for (const SRtfParagraph& p : doc.paragraphs) {
        EXPECT_EQ(p.align, ERtfAlign::Right);
        // The first paragraph had two runs; once their formats are equal they must be joined into
        // one.
        ASSERT_EQ(p.runs.size(), 1u); // one format everywhere now
        EXPECT_EQ(p.runs[0].format.face, face);
        // Heights are in twips, 10 to a half point: 187 gives 18.7, rounded to 19.
        EXPECT_EQ(p.runs[0].format.halfPoints, 19); // 9.35 points
        EXPECT_TRUE(p.runs[0].format.italic);
        EXPECT_FALSE(p.runs[0].format.bold);
        EXPECT_FALSE(p.runs[0].format.underline);
        EXPECT_FALSE(p.runs[0].format.strikeOut);
        EXPECT_EQ(p.runs[0].format.colour, RGB(0, 0, 255));
    }
    const CHARFORMAT at = m_edit.GetCharFormatAt(3);
    EXPECT_EQ(at.dwEffects & (CFE_ITALIC | CFE_AUTOCOLOR), CFE_ITALIC);
    EXPECT_EQ(at.crTextColor, RGB(0, 0, 255));
    // The automatic colour takes the colour away again; a format without
    // CFM_COLOR leaves it.
    CHARFORMAT automatic;
    automatic.dwMask = CFM_COLOR;
    automatic.dwEffects = CFE_AUTOCOLOR;
    m_edit.SetCharFormatAll(automatic);
    EXPECT_FALSE(m_edit.GetDocument().paragraphs[0].runs[0].format.hasColour);
    EXPECT_NE(m_edit.GetCharFormatAt(0).dwEffects & CFE_AUTOCOLOR, 0u);
    // A value that is no alignment is refused.
    EXPECT_FALSE(m_edit.SetParaAlignment(7));
}

TEST_F(RichEditTest, WrappedLinesComeOutAsTheControlShowsThem)
{
    WrapAfterThree();
    EXPECT_EQ(m_edit.GetLine(1), u"def");
    // An index past the last line or below zero gives an empty string.
    EXPECT_EQ(m_edit.GetLine(2), u"");
    EXPECT_EQ(m_edit.GetLine(-1), u"");
    const int twoLines = m_edit.GetContentHeight();
    // The width stays as it was, so the two heights differ only by the number of lines.
    m_edit.SetText(u"abc");
    EXPECT_EQ(m_edit.GetLineCount(), 1);
    const int oneLine = m_edit.GetContentHeight();
    EXPECT_GT(oneLine, 0);
    EXPECT_GT(twoLines, oneLine);
    // A line break and an empty paragraph are lines of their own.
    m_edit.MoveWindow(10, 10, 300, 100);
    m_edit.SetText(u"a\vb\r\n\r\nc");
    ASSERT_EQ(m_edit.GetLineCount(), 4);
    EXPECT_EQ(m_edit.GetLine(0), u"a");
    EXPECT_EQ(m_edit.GetLine(1), u"b");
    EXPECT_EQ(m_edit.GetLine(2), u"");
    EXPECT_EQ(m_edit.GetLine(3), u"c");
}

TEST_F(RichEditTest, OnlyTheUsersEditsNotifyAndMarkTheText)
{
    m_edit.SetText(u"abc");
    m_edit.SetDocument(Formatted());
    m_edit.SetParaAlignment(PFA_LEFT);
    EXPECT_EQ(m_parent.nEnChange, 0);
    EXPECT_EQ(m_edit.nChanged, 0);
    EXPECT_FALSE(m_edit.GetModify());
    m_edit.SetFocus();
    // Puts the caret at the start, so the typed keys land before "Surface".
    m_edit.SetSel(0, 0);
    ASSERT_TRUE(platform::test::TypeKeys(&m_edit, u"xy"));
    platform::PumpMessages();
    EXPECT_EQ(m_edit.GetText().substr(0, 4), u"xySu");
    // At least one notice for each of the two keys; more are allowed.
    EXPECT_GE(m_parent.nEnChange, 2);
    EXPECT_GE(m_edit.nChanged, 2);
    EXPECT_TRUE(m_edit.GetModify());
    // Read-only: typing changes nothing.
    m_edit.SetReadOnly(TRUE);
    EXPECT_NE(m_edit.GetOptions() & ECO_READONLY, 0u);
    platform::test::TypeKeys(&m_edit, u"z");
    EXPECT_EQ(m_edit.GetText().substr(0, 4), u"xySu");
    m_edit.SetSel(0, 2);
    EXPECT_EQ(m_edit.GetSelText(), u"xy");
    long s = 0, e = 0;
    m_edit.GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 2);
    // XOR flips both bits: read-only was on and goes off, automatic scrolling was off and comes
    // on. The call returns the resulting options.
    EXPECT_EQ(m_edit.SetOptions(ECOOP_XOR, ECO_READONLY | ECO_AUTOHSCROLL) & (ECO_READONLY | ECO_AUTOHSCROLL),
              ECO_AUTOHSCROLL);
}

// The dark pixels of an image inside and outside a rectangle.
std::pair<int, int> DarkInside(const QImage& image, const QRect& rect)
{
    // Lightness runs from 0 to 255 and is the mean of the largest and smallest channel, so the red
    // text (200, 0, 0) has 100 and counts as dark.
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                ++(rect.contains(x, y) ? inside : outside);
    return {inside, outside};
}

TEST_F(RichEditTest, RendersTheWholeTextIntoATwipsRectangleAtAnyResolution)
{
    m_edit.SetDocument(Formatted());
    int heights[2] = {};
    const int dpis[2] = {96, 600};
    for (int k = 0; k < 2; ++k) {
        const int dpi = dpis[k];
        CImageDC dc;
        // Four by two inches at either resolution: 384 by 192 pixels at 96 dpi, 2400 by 1200 at
        // 600.
        ASSERT_TRUE(dc.Create(dpi * 4, dpi * 2, dpi));
        // One inch in from the left, half an inch down, two inches wide
        // and one inch high.
        const CRect twips(1440, 720, 1440 * 3, 720 + 1440);
        // An end of -1 means up to the end of the text. The result is where formatting stopped, so
        // the text length means that all of it fitted.
        EXPECT_EQ(m_edit.FormatRange(&dc, twips, CRect(0, 0, 1440 * 4, 1440 * 2), 0, -1, true), m_edit.GetTextLength());
        const std::filesystem::path file = halden::test::HomeFolder() / ("rich-edit-" + std::to_string(dpi) + ".png");
        ASSERT_TRUE(dc.SaveToFile(platform::Utf8ToUtf16(file.string())));
        const QImage image(QString::fromStdString(file.string()));
        ASSERT_FALSE(image.isNull());
        // The same rectangle in pixels, but as left, top, width and height: 96, 48, 192, 96 at 96
        // dpi.
        const auto [inside, outside] = DarkInside(image, QRect(dpi, dpi / 2, dpi * 2, dpi));
        // The bound grows with the resolution: 24 pixels at 96 dpi, 150 at 600.
        EXPECT_GT(inside, dpi / 4) << dpi;
        EXPECT_EQ(outside, 0) << dpi;
        int lowest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    lowest = y;
        // Measured from the top of the rectangle, half an inch down, to the lowest dark row.
        heights[k] = lowest - dpi / 2;
    }
    // The same text in inches at both resolutions (within a tenth).
    EXPECT_NEAR(heights[1] / 600.0, heights[0] / 96.0, 0.1);
    CImageDC dc;
    dc.Create(100, 100, 96);
    // With the last argument false the result is the same as when drawing.
    EXPECT_EQ(m_edit.FormatRange(&dc, CRect(0, 0, 1440, 1440), CRect(0, 0, 1440, 1440), 0, -1, false),
              m_edit.GetTextLength());
    CRichEditCtrl none;
    // A control that was never created formats nothing.
    EXPECT_EQ(none.FormatRange(&dc, CRect(0, 0, 1440, 1440), CRect(0, 0, 1440, 1440), 0, -1, true), 0);
}

// A bitmap of 2 x 2 pixels with 24 bits each: info header and rows
// (bottom-up unless topDown), padded to 4 bytes.
struct STestDib {
    std::vector<unsigned char> info;
    std::vector<unsigned char> bits;
};
// Each row is 2 pixels of 3 bytes, 6 in all, padded to 8, so the bits take 16 bytes. A negative
// height in the header marks rows stored from the top down.
STestDib TwoByTwo(bool topDown)
{
    STestDib dib;
    auto put32 = [](std::vector<unsigned char>& v, std::uint32_t x) {
        // Lowest byte first, as the bitmap header needs whatever the machine's own byte order.
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<unsigned char>(x >> (8 * i)));
    };
    auto put16 = [](std::vector<unsigned char>& v, std::uint16_t x) {
        v.push_back(static_cast<unsigned char>(x));
        v.push_back(static_cast<unsigned char>(x >> 8));
    };
    put32(dib.info, 40);
    put32(dib.info, 2);
    put32(dib.info, topDown ? static_cast<std::uint32_t>(-2) : 2u);
    put16(dib.info, 1);
    put16(dib.info, 24);
    // The fields so far take 16 bytes; six zeros of 4 bytes bring the header to the 40 it
    // declares.
    for (int i = 0; i < 6; ++i)
        put32(dib.info, 0);
    // Top row red, blue; bottom row green, white (as blue-green-red bytes).
    const std::vector<unsigned char> top = {0, 0, 255, 255, 0, 0, 0, 0};
    const std::vector<unsigned char> bottom = {0, 255, 0, 255, 255, 255, 0, 0};
    // Only the storage order changes; both forms describe the same picture, so one set of expected
    // pixels serves both.
    for (const auto* row : topDown ? std::vector{&top, &bottom} : std::vector{&bottom, &top})
        dib.bits.insert(dib.bits.end(), row->begin(), row->end());
    return dib;
}

TEST_F(RichEditTest, DeviceIndependentBitmapsStretchIntoARectangle)
{
    for (bool topDown : {false, true}) {
        CDC mem;
        ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&mem, 40, 40));
        CBitmap* old = mem.SelectObject(&bitmap);
        const STestDib dib = TwoByTwo(topDown);
        // The result is the number of source rows used, not the height drawn.
        EXPECT_EQ(mem.StretchDIBits(10, 10, 20, 20, 0, 0, 2, 2, dib.bits.data(), dib.bits.size(), dib.info.data(),
                                    dib.info.size(), DIB_RGB_COLORS, SRCCOPY),
                  2);
        // The target spans 10 to 29 and each source pixel fills 10 by 10, so 12 and 27 fall on
        // either side of the middle at 20. Pixels 9 and 30 lie just outside and stay black.
        EXPECT_EQ(mem.GetPixel(12, 12), RGB(255, 0, 0)) << topDown;
        EXPECT_EQ(mem.GetPixel(27, 12), RGB(0, 0, 255));
        EXPECT_EQ(mem.GetPixel(12, 27), RGB(0, 255, 0));
        EXPECT_EQ(mem.GetPixel(27, 27), RGB(255, 255, 255));
        EXPECT_EQ(mem.GetPixel(9, 9), RGB(0, 0, 0));
        EXPECT_EQ(mem.GetPixel(30, 30), RGB(0, 0, 0));
        // The bitmap must be out of the context before it is destroyed at the end of the pass.
        mem.SelectObject(old);
    }
    // Damaged bitmaps draw nothing: bits or colour table short of what the
    // header claims, a header larger than the block, an odd bit count.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&mem, 40, 40);
    CBitmap* old = mem.SelectObject(&bitmap);
    STestDib dib = TwoByTwo(false);
    // The sizes are passed apart from the data, so a case can claim fewer bytes than the vectors
    // hold.
    const auto draw = [&](const STestDib& d, std::size_t bitsSize, std::size_t infoSize) {
        return mem.StretchDIBits(0, 0, 40, 40, 0, 0, 2, 2, d.bits.data(), bitsSize, d.info.data(), infoSize,
                                 DIB_RGB_COLORS, SRCCOPY);
    };
    // 15 bytes where two padded rows need 16.
    EXPECT_EQ(draw(dib, dib.bits.size() - 1, dib.info.size()), 0);
    EXPECT_EQ(draw(dib, dib.bits.size(), 39), 0);
    STestDib eight = dib;
    // Byte 14 is the low byte of the bit count, after 12 bytes of size, width and height and 2 of
    // planes. The 16 bytes of bits are enough for this depth, so only the missing table can cause
    // the refusal.
    eight.info[14] = 8; // 8 bits per pixel: a colour table of 256 entries is missing
    EXPECT_EQ(draw(eight, eight.bits.size(), eight.info.size()), 0);
    STestDib odd = dib;
    odd.info[14] = 7;
    EXPECT_EQ(draw(odd, odd.bits.size(), odd.info.size()), 0);
    STestDib huge = dib;
    // Byte 7 is the top byte of the width, which becomes 0x7F000002. At 3 bytes a pixel a row no
    // longer fits in 32 bits, so a size check in 32-bit arithmetic could wrap.
    huge.info[7] = 0x7F; // width of 2^30 and more
    EXPECT_EQ(draw(huge, huge.bits.size(), huge.info.size()), 0);
    // Every damaged case aimed at the whole 40 by 40 bitmap, so a black centre shows that none of
    // them painted there.
    EXPECT_EQ(mem.GetPixel(20, 20), RGB(0, 0, 0));
    EXPECT_EQ(mem.StretchDIBits(0, 0, 40, 40, 0, 0, 2, 2, nullptr, 0, nullptr, 0, DIB_RGB_COLORS, SRCCOPY), 0);
    mem.SelectObject(old);
}

} // namespace
