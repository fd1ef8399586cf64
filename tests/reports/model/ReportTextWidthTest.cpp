// The width a text takes in a report font before a device measures it:
// the face's advance widths (thousandths of an em) scaled to the font's
// height in hundredths of an inch and rounded up, bold a tenth wider, a
// character outside printable ASCII one em, and the widest word of a text.
#include <gtest/gtest.h>

#include "reports/model/ReportTextWidth.h"

namespace {

ReportFont Font(LONG nHeight, bool bBold)
{
    ReportFont font;
    font.SetUseDefault(false);
    font.SetFont(CStr(u"Arial"), nHeight, 0);
    font.SetBold(bBold);
    return font;
}

TEST(ReportTextWidthTest, WidthsFollowTheFacesAdvancesAndTheHeight)
{
    // text, height, bold, width in hundredths of an inch (sums of the
    // advances 667 A, 667 V, 944 W, 222 i, 222 l, 556 0, 278 . and 278
    // blank, times the height over 1000, rounded up)
    const struct {
        const char16_t* text;
        LONG nHeight;
        bool bBold;
        std::int32_t nWidth;
    } cases[] = {
        {u"AVW", 13, false, 30},    // 2278 x 13 = 29.614
        {u"AVW", -13, false, 30},   // a height given as a character height
        {u"AVW", 13, true, 33},     // 29.614 + 2.961
        {u"ill", 13, false, 9},     // 666 x 13 = 8.658
        {u"0.00", 10, false, 20},   // 1946 x 10 = 19.46
        {u"\u00b5m", 13, false, 24},   // 1000 + 833 = 1833 x 13 = 23.829
        {u"", 13, false, 0},
        {u"A A", 20, false, 33},    // 1612 x 20 = 32.24
    };
    for (const auto& c : cases)
        EXPECT_EQ(EstimateReportTextWidth(CStr(c.text), Font(c.nHeight, c.bBold)), c.nWidth)
            << CStr(c.text).ToUtf8() << " " << c.nHeight;
}

TEST(ReportTextWidthTest, AFontFollowingADefaultTakesItsHeight)
{
    // The built-in defaults draw at 13 hundredths; default 0 has no height
    // and leaves the font's own.
    ReportFont font;
    font.SetDefaultIndex(3);
    EXPECT_EQ(EstimateReportTextWidth(CStr(u"AVW"), font), 30);
    font.SetDefaultIndex(0);
    EXPECT_EQ(EstimateReportTextWidth(CStr(u"AVW"), font), 30);
}

TEST(ReportTextWidthTest, TheWidestWordIsTheNarrowestAWrappedTextTakes)
{
    const ReportFont font = Font(13, false);
    // "reference": 333 556 278 556 333 556 556 500 556 = 4224 x 13 = 54.912
    EXPECT_EQ(EstimateReportWordWidth(CStr(u"Silica gel reference"), font), 55);
    EXPECT_EQ(EstimateReportWordWidth(CStr(u"reference"), font),
              EstimateReportTextWidth(CStr(u"reference"), font));
    EXPECT_EQ(EstimateReportWordWidth(CStr(u"  "), font), 0);
    EXPECT_LT(EstimateReportWordWidth(CStr(u"a b c"), font), EstimateReportTextWidth(CStr(u"a b c"), font));
}

} // namespace
