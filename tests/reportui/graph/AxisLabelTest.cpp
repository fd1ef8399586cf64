// Axis number labels: the label texts for the cases of every kind of axis,
// grouped numbers, and the layout of a raised exponent.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <string>

#include "../ReportUiTest.h"
#include "reportui/graph/AxisLabel.h"

namespace {

// The five inputs are passed to FormatAxisLabel in this order, and the two texts are what it must
// write into its mantissa and exponent strings, compared as UTF-8.
struct SLabelCase {
    double value;
    double step;
    bool linear;
    bool scientific;
    bool mantissa;
    const char* mantissaText;
    const char* exponentText;
};

const SLabelCase kLabelCases[] = {
    {25000, 5000, true, true, true, "2.5 x 10", "4"},
    {-25000, 5000, true, true, true, "-2.5 x 10", "4"},
    {0, 0.5, true, true, true, "0 x 10", "-1"},
    {1000, 1000, false, true, false, "10", "3"},
    {1e-8, 10, false, true, false, "10", "-8"},
    {1, 10, false, true, false, "10", "0"},
    {5, 0, true, false, true, "????", ""},
    {5, -1, true, false, true, "????", ""},
    {0, 500000, true, false, true, "0", ""},
    {500000, 500000, true, false, true, "500,000", ""},
    {1500000, 500000, true, false, true, "1,500,000", ""},
    {2000000, 500000, true, false, true, "2,000,000", ""},
    {5e9, 1e9, true, true, true, "5 x 10", "9"},
    {4e-6, 1e-6, true, true, true, "4 x 10", "-6"},
    {1, 10, false, false, false, "1", ""},
    {100, 10, false, false, false, "100", ""},
    {1000000, 10, false, false, false, "1,000,000", ""},
    {0.01, 10, false, false, true, "0.01", ""},
    {0.25, 0.25, true, false, true, "0.3", ""},
    {1.5, 0.1, true, false, true, "1.5", ""},
    {-0.75, 0.25, true, false, true, "-0.8", ""},
};

// Kept apart from the tests so that the same table runs both under the locale the program starts
// with and under a German one.
void CheckLabelTable()
{
    for (const SLabelCase& c : kLabelCases) {
        CStr mantissa;
        CStr exponent;
        FormatAxisLabel(c.value, c.step, c.linear, c.scientific, c.mantissa, mantissa, exponent);
        EXPECT_EQ(mantissa.ToUtf8(), c.mantissaText) << c.value << " step " << c.step;
        EXPECT_EQ(exponent.ToUtf8(), c.exponentText) << c.value << " step " << c.step;
    }
}

struct SGroupCase {
    double x;
    int decimals;
    const char* text;
};

// 999.96 with one decimal rounds up to 1,000.0, so the comma has to be placed after rounding, not
// before. A negative count of decimals acts as 0 (12.5 gives 13), and 4294967296 is 2^32, one more
// than 32 bits hold.
const SGroupCase kGroupCases[] = {
    {1234567.891, 2, "1,234,567.89"},
    {-0.5, 0, "-1"},
    {999.96, 1, "1,000.0"},
    {0, 0, "0"},
    {999, 0, "999"},
    {1000, 0, "1,000"},
    {0.004, 2, "0.00"},
    {12.5, -1, "13"},
    {4294967296.0, 0, "4,294,967,296"},
    {123456789012345.0, 0, "123,456,789,012,345"},
    {-9876543210.5, 1, "-9,876,543,210.5"},
};

} // namespace

TEST(AxisLabel, FormatsTheLabelCases) { CheckLabelTable(); }

TEST(AxisLabel, IgnoresTheProgramsLocale)
{
    // The name is copied into a string because a later setlocale call may overwrite the buffer the
    // pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The machine must have this locale installed. If it has not, the test ends here with the
    // locale unchanged, so there is nothing to restore.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // German swaps the two separators, so text that followed the locale would read 1.234.567,89
    // instead of 1,234,567.89.
    const std::locale global = std::locale::global(std::locale("de_DE.UTF-8"));
    CheckLabelTable();
    for (const SGroupCase& c : kGroupCases)
        EXPECT_EQ(FormatGroupedNumber(c.x, c.decimals).ToUtf8(), c.text);
    // Setting the global C++ locale can change the C locale as well, so the C locale is put back
    // last.
    std::locale::global(global);
    std::setlocale(LC_ALL, before.c_str());
}

TEST(AxisLabel, GroupsThousandsAndRoundsHalvesAway)
{
    for (const SGroupCase& c : kGroupCases)
        EXPECT_EQ(FormatGroupedNumber(c.x, c.decimals).ToUtf8(), c.text) << c.x;
}

TEST(AxisLabel, DecomposesIntoMantissaAndExponent)
{
    struct Case {
        double x;
        double mantissa;
        int exponent;
    };
    // 1000 lies exactly on a decade and must give 1 and 3, not 10 and 2. The mantissa has a small
    // tolerance because scaling by a power of ten can round.
    for (const Case& c : {Case{25000, 2.5, 4}, Case{0.5, 5, -1}, Case{1, 1, 0}, Case{1000, 1, 3}, Case{0.02, 2, -2}}) {
        double m = 0;
        int e = 0;
        DecomposeDecimal(c.x, m, e);
        EXPECT_EQ(e, c.exponent) << c.x;
        EXPECT_NEAR(m, c.mantissa, 1e-12) << c.x;
    }
}

class AxisLabelDrawing : public ReportUiTest {};

TEST_F(AxisLabelDrawing, RaisesTheExponentBesideTheMantissa)
{
    // Declared before the DC, so it is destroyed after the DC it is selected into.
    CBitmap bitmap;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, 200, 100);
    dc.SelectObject(&bitmap);
    const CSize m = dc.GetTextExtent(u"2.5 x 10");
    const CSize x = dc.GetTextExtent(u"4");
    const CRect rc = MeasureAxisLabel(dc, CStr(u"2.5 x 10"), CStr(u"4"));
    // The mantissa sits half an exponent's height lower than the exponent: with both texts 16
    // pixels high the label is 8 + 16 = 24 high.
    EXPECT_EQ(rc, CRect(0, 0, m.cx + x.cx, std::max(x.cy / 2 + m.cy, x.cy)));
    const CRect plain = MeasureAxisLabel(dc, CStr(u"500"), CStr());
    EXPECT_EQ(plain, CRect(0, 0, dc.GetTextExtent(u"500").cx, dc.GetTextExtent(u"500").cy));

    // Drawn left of its anchor on a left axis: the ink ends at the anchor.
    dc.FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    DrawAxisLabel(dc, CStr(u"2.5 x 10"), CStr(u"4"), 150, 50, 2);
    int right = -1;
    int left = 1000;
    for (int py = 0; py < 100; ++py)
        for (int px = 0; px < 200; ++px)
            if (dc.GetPixel(px, py) != RGB(255, 255, 255)) {
                right = std::max(right, px);
                left = std::min(left, px);
            }
    // Together the two bounds keep the ink within the measured width, which ends just before the
    // anchor at x = 150.
    EXPECT_LT(right, 150);
    EXPECT_GE(left, 150 - rc.Width());
}

TEST(AxisLabel, ExtremeStepsAndValuesStayBounded)
{
    CStr mantissa;
    CStr exponent;
    FormatAxisLabel(0, 4e-320, true, false, true, mantissa, exponent);   // 1/step overflows
    // The number of decimals stops at 300, however small the step is.
    EXPECT_EQ(mantissa.ToUtf8(), "0." + std::string(300, '0'));
    FormatAxisLabel(1.7e308, 1e308, true, false, true, mantissa, exponent);
    // 1.7e308 has 309 digits before the point, and a comma after each group of three from the
    // right makes (309 - 1) / 3 = 102 commas.
    EXPECT_EQ(mantissa.ToUtf8().size(), 309u + 102u);   // every digit, grouped
    FormatAxisLabel(std::numeric_limits<double>::quiet_NaN(), 1, true, false, true, mantissa, exponent);
    EXPECT_EQ(mantissa.ToUtf8(), "????");
    FormatAxisLabel(-5, 1, false, true, true, mantissa, exponent);   // no logarithm of a negative value
    EXPECT_EQ(exponent.ToUtf8(), "0");
}
