// Axis scaling: effective ranges, the step search and its label budgets,
// tick walks, value-pixel mapping, read-outs and non-finite input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../ReportUiTest.h"
#include "reportui/graph/GraphAxisDrawer.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Collects the values in the order the walk reports them, so a test can compare the whole
// sequence.
std::vector<double> Ticks(const CGraphAxisDrawer& drawer, double start, double end, double step)
{
    std::vector<double> ticks;
    drawer.ForEachTick(start, end, step, [&](double t) { ticks.push_back(t); });
    return ticks;
}

// The tolerance is relative to the wanted value, so a wanted 0 must be met exactly. The size check
// leaves this helper early, before the loop could index past the end of the shorter list.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9 * std::fabs(want[i])) << i;
}

// Counts the labels the axis really hands out, rather than working the number out from range and
// step.
int LabelCount(const CGraphAxisDrawer& drawer)
{
    int n = 0;
    drawer.ForEachLabel([&](double, const CStr&, const CStr&) { ++n; });
    return n;
}

// Gives the tests an 800 x 600 bitmap in a memory DC, so that text can be measured and drawn
// pixels read back. The bitmap is declared before the DC and so outlives it.
class GraphAxisDrawerTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, 800, 600);
        m_dc.SelectObject(&m_bitmap);
    }
    // Runs the pair Measure and SetPlotRect twice with the same rectangle, so the second Measure
    // meets a drawer that already has its place. Pixel rows grow downwards, which makes the height
    // bottom - top. The two flags Measure reports are not used here.
    void Place(CGraphAxisDrawer& drawer, int left, int bottom, int right, int top)
    {
        bool a = false;
        bool b = false;
        drawer.Measure(m_dc, right - left, bottom - top, a, b);
        drawer.SetPlotRect(left, bottom, right, top, false);
        drawer.Measure(m_dc, right - left, bottom - top, a, b);
        drawer.SetPlotRect(left, bottom, right, top, false);
    }
    CBitmap m_bitmap;
    CDC m_dc;
};

// The drawer works on the record it was given: settings changed after its construction count at
// the next EffectiveRange, and SetDataRange shows in the record's own data minimum and maximum.
TEST(GraphAxisScale, EqualDataOnAnAutomaticLinearAxisIsWidened)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1);
    CGraphAxisDrawer drawer(axis);
    drawer.SetDataRange(5, 5);
    double lo = 0;
    double hi = 0;
    drawer.EffectiveRange(lo, hi);
    // The tolerance is a millionth of the value, 5e-6 for 5, and each end moves by half of it,
    // 2.5e-6.
    EXPECT_NEAR(lo, 4.9999975, 1e-15);
    EXPECT_NEAR(hi, 5.0000025, 1e-15);
    // Only the minimum automatic: the minimum moves by the whole tolerance.
    axis.SetAutoScale(true, false);
    axis.SetMaximum(5);
    drawer.EffectiveRange(lo, hi);
    EXPECT_NEAR(lo, 4.999995, 1e-15);
    EXPECT_EQ(hi, 5.0);
    // Zero range at 0 becomes 0 to 1; a minimum span widens the data.
    axis.SetAutoScale(true, true);
    drawer.SetDataRange(0, 0);
    drawer.EffectiveRange(lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.0);
    axis.SetMinimumSpan(4);
    drawer.SetDataRange(9, 10);
    // The data span 1 where 4 is asked for, so the missing 3 is split evenly: 9 - 1.5 and 10 +
    // 1.5.
    EXPECT_EQ(axis.GetDataMinimum(), 7.5);
    EXPECT_EQ(axis.GetDataMaximum(), 11.5);
}

TEST(GraphAxisScale, LogarithmicSearchStartsFromTheDecadesSpanned)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1);
    // This call is what makes the axis logarithmic, here and in the tests below.
    axis.DisableScaleOption();
    CGraphAxisDrawer drawer(axis);
    drawer.SetDataRange(0.02, 300);
    drawer.ChooseSteps(15);
    // 0.02 to 300 lies within the decades 10^-2 to 10^3. That is five decades, and the search
    // starts from 10^5.
    EXPECT_EQ(drawer.GetSearchStart(), 1e5);
    EXPECT_GT(drawer.GetMinimum(), 0.0);
    // The minimum may be moved down to a rounder value but must stay above 0, which has no
    // logarithm.
    EXPECT_LE(drawer.GetMinimum(), 0.02);
    EXPECT_NEAR(drawer.GetMaximum(), 300, 1e-9);
    EXPECT_LE(LabelCount(drawer), 15);
    EXPECT_LT(drawer.GetLabelStep(), 10);   // refined past one label per decade

    drawer.ChooseSteps(5);
    // The data hold the four powers 0.1 to 100, and a minimum taken down to 0.01 adds a fifth,
    // which still fits the budget of 5.
    EXPECT_EQ(drawer.GetLabelStep(), 10);   // one label per decade: 0.01 .. 1000 would be 6 labels
    EXPECT_LE(LabelCount(drawer), 5);
}

TEST(GraphAxisScale, TickWalksOfLogarithmicSteps)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1);
    axis.DisableScaleOption();
    CGraphAxisDrawer drawer(axis);
    // A step below 10 counts multiples within each decade, and the start of the decade is a tick
    // as well: 1, then 2, 4, 6, 8, then 10 and 20. The next one, 40, lies past the end.
    ExpectNear(Ticks(drawer, 1, 20, 2), {1, 2, 4, 6, 8, 10, 20});
    ExpectNear(Ticks(drawer, 1, 100, 5), {1, 5, 10, 50, 100});
    ExpectNear(Ticks(drawer, 1, 20, 1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20});
    ExpectNear(Ticks(drawer, 1e-8, 1, 10), {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1});
    // From 10 upwards the step is the factor from one tick to the next, so 100 visits every second
    // decade.
    ExpectNear(Ticks(drawer, 1, 1e6, 100), {1, 100, 1e4, 1e6});
    EXPECT_TRUE(Ticks(drawer, 0, 10, 1).empty());    // no logarithm of 0
    EXPECT_TRUE(Ticks(drawer, 1, 10, 0).empty());    // no step
}

TEST(GraphAxisScale, LinearTickWalk)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kLeft, 1);
    CGraphAxisDrawer drawer(axis);
    // The walk starts at the first multiple of the step not below the start: -0.3 / 0.25 = -1.2,
    // rounded up to -1, gives -0.25. The tick at 0 has to be exactly 0, since ExpectNear allows it
    // no tolerance.
    ExpectNear(Ticks(drawer, -0.3, 1, 0.25), {-0.25, 0, 0.25, 0.5, 0.75, 1});
    // The range divided by the step would be 1e600, more than a double holds, so only the cap on
    // the number of ticks ends this walk.
    EXPECT_EQ(Ticks(drawer, 0, 1e300, 1e-300).size(), std::size_t(CGraphAxisDrawer::kMaxTicks));
}

TEST(GraphAxisScale, LabelsOfTheWholeAxis)
{
    struct Case {
        bool linear;
        double lo;
        double hi;
        std::vector<std::string> mantissas;
        std::vector<std::string> exponents;
    };
    const Case cases[] = {
        {true, 0, 2e6, {"0", "500,000", "1,000,000", "1,500,000", "2,000,000"}, {"", "", "", "", ""}},
        {false, 1, 1e6, {"1", "10", "100", "1,000", "10,000", "100,000", "1,000,000"}, {"", "", "", "", "", "", ""}},
        {false, 1e-8, 1, {"10", "10", "10", "10", "10", "10", "10", "10", "10"},
         {"-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1", "0"}},
    };
    for (const Case& c : cases) {
        CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1);
        if (!c.linear)
            axis.DisableScaleOption();
        axis.SetAutoScale(false, false);
        axis.SetRange(c.lo, c.hi);
        CGraphAxisDrawer drawer(axis);
        // SetScale puts the steps in place directly, so no search takes part. A label step of 5e5
        // from 0 to 2e6 gives 2e6 / 5e5 + 1 = 5 labels.
        drawer.SetScale(c.linear ? 5e5 : 10, c.linear ? 1e5 : 10, c.lo, c.hi);
        std::vector<std::string> mantissas;
        std::vector<std::string> exponents;
        drawer.ForEachLabel([&](double, const CStr& m, const CStr& e) {
            mantissas.push_back(m.ToUtf8());
            exponents.push_back(e.ToUtf8());
        });
        EXPECT_EQ(mantissas, c.mantissas) << c.hi;
        EXPECT_EQ(exponents, c.exponents) << c.hi;
    }
    // Scientific linear axes.
    for (double hi : {5e9, 0.000004}) {
        CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1);
        axis.SetAutoScale(false, false);
        axis.SetRange(0, hi);
        CGraphAxisDrawer drawer(axis);
        drawer.ChooseSteps(15);
        EXPECT_TRUE(drawer.IsScientific()) << hi;
        std::string mantissa;
        std::string exponent;
        // Each call overwrites both strings, so after the walk they hold the last label.
        drawer.ForEachLabel([&](double, const CStr& m, const CStr& e) {
            mantissa = m.ToUtf8();
            exponent = e.ToUtf8();
        });
        // The last label: its mantissa with as many decimals as the step
        // is finer than its decade.
        EXPECT_EQ(mantissa.substr(0, 1), hi == 5e9 ? "5" : "4");
        EXPECT_EQ(mantissa.substr(mantissa.size() - 5), " x 10");
        EXPECT_EQ(exponent, hi == 5e9 ? "9" : "-6");
    }
}

// ToPixel takes a position on the axis, which on a logarithmic axis is the log10 of the value.
// FromPixel returns the plain value and PixelIfInRange takes the plain value. Mixing the two up
// gives wrong pixels on logarithmic axes only.
TEST(GraphAxisScale, ToPixelFollowsItsFormula)
{
    struct Case {
        std::uint8_t kind;
        bool log;
        bool reversed;
        double lo;
        double hi;
    };
    const Case cases[] = {{0, false, false, 0, 10},   {0, false, true, 0, 10},  {2, false, false, -3, 7},
                          {3, false, true, -3, 7},    {0, true, false, 0.1, 1000}, {2, true, true, 1, 1e6},
                          {1, false, false, 0.5, 0.75}};
    const int left = 60, bottom = 420, right = 560, top = 20;
    for (const Case& c : cases) {
        CRSGraphAxisData axis(c.kind, 1);
        if (c.log)
            axis.DisableScaleOption();
        axis.SetReversed(c.reversed);
        axis.SetAutoScale(false, false);
        axis.SetRange(c.lo, c.hi);
        CGraphAxisDrawer drawer(axis);
        // Steps of 0 are enough here, since the mapping depends on the two ends and not on the
        // steps.
        drawer.SetScale(0, 0, c.lo, c.hi);   // the range as given
        drawer.SetPlotRect(left, bottom, right, top, true);
        const bool horizontal = c.kind < 2;
        // Kinds 0 and 1 run from left to right, 2 and 3 from bottom to top. For the vertical ones
        // p1 is smaller than p0, so the pixel falls as the value grows.
        const double p0 = horizontal ? left : bottom;
        const double p1 = horizontal ? right : top;
        double a = c.log ? std::log10(c.lo) : c.lo;
        double b = c.log ? std::log10(c.hi) : c.hi;
        // Exchanging the ends of the range, not the pixels, mirrors the axis: the maximum now
        // lands on p0.
        if (c.reversed)
            std::swap(a, b);
        for (double f : {0.0, 0.1, 0.25, 0.333, 0.5, 0.77, 1.0}) {
            const double v = (c.log ? std::log10(c.lo) : c.lo) + f * ((c.log ? std::log10(c.hi) : c.hi) - (c.log ? std::log10(c.lo) : c.lo));
            // For 0 to 10 across the pixels 60 to 560, the value 2.5 gives 2.5 * 500 / 10 + 60 +
            // 0.501 = 185.501, so pixel 185.
            const int want = static_cast<int>(std::floor((v - a) * (p1 - p0) / (b - a) + p0 + 0.50112341232));
            EXPECT_EQ(drawer.ToPixel(v), want) << f;
            const double back = drawer.FromPixel(want);
            const double plain = c.log ? std::pow(10.0, v) : v;
            // The way back may be off by at most the range one pixel covers, for example 10 / 500
            // = 0.02 in the first case.
            EXPECT_NEAR(c.log ? std::log10(back) : back, v, std::fabs(b - a) / std::fabs(p1 - p0)) << plain;
        }
        // The minimum lies at the left or bottom, or, reversed, the right or top.
        const int atMin = drawer.ToPixel(c.log ? std::log10(c.lo) : c.lo);
        EXPECT_EQ(atMin, c.reversed ? int(p1) : int(p0));
        // Starts as true, so the check below shows that a value beyond the maximum clears the
        // flag.
        bool inRange = true;
        drawer.PixelIfInRange(c.hi * 2 + 1, inRange);
        EXPECT_FALSE(inRange);
        if (c.log) {
            drawer.PixelIfInRange(0, inRange);
            EXPECT_FALSE(inRange);
        }
        // The flag is false at this point, so the call must also set it for a value in range. The
        // minimum itself counts as inside.
        EXPECT_EQ(drawer.PixelIfInRange(c.lo, inRange), atMin);
        EXPECT_TRUE(inRange);
    }
}

TEST(GraphAxisScale, NonFiniteValuesNeverReachTheScaling)
{
    for (double bad : {kInf, -kInf, kNaN}) {
        CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1);
        axis.SetAutoScale(false, false);
        axis.SetRange(0, bad);   // counts as automatic
        CGraphAxisDrawer drawer(axis);
        // One end of the data is good and the other is not, and the scaling must still arrive at
        // two finite ends.
        drawer.SetDataRange(2, bad);
        drawer.ChooseSteps(15);
        EXPECT_TRUE(std::isfinite(drawer.GetMinimum()));
        EXPECT_TRUE(std::isfinite(drawer.GetMaximum()));
        EXPECT_LE(LabelCount(drawer), 15);
        drawer.SetPlotRect(0, 100, 100, 0, true);
        drawer.ToPixel(bad);   // clamped, no undefined conversion
    }
    const double values[] = {kNaN, 3, kInf, -1, -kInf, 2};
    double lo = 0;
    double hi = 0;
    // NaN and both infinities are passed over, leaving 3, -1 and 2, hence the range -1 to 3.
    ASSERT_TRUE(CGraphAxisDrawer::FiniteRange(values, 6, lo, hi));
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, 3.0);
    // With a count of 1 only the leading NaN is looked at. No finite value is found, and the
    // result is false.
    EXPECT_FALSE(CGraphAxisDrawer::FiniteRange(values, 1, lo, hi));
    // Huge finite ends scale in bounded time too.
    CRSGraphAxisData axis(CRSGraphAxisData::kLeft, 1);
    CGraphAxisDrawer drawer(axis);
    // Both ends are finite, but their distance of 3.4e308 is more than a double can hold, so
    // maximum minus minimum becomes infinite.
    drawer.SetDataRange(-1.7e308, 1.7e308);
    drawer.ChooseSteps(15);
    // The bound here is the cap of the tick walk, not the budget of 15 handed to ChooseSteps.
    EXPECT_LE(LabelCount(drawer), CGraphAxisDrawer::kMaxTicks);
}

TEST_F(GraphAxisDrawerTest, FixedRangeLabelBudgetFollowsThePlotSize)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1);
    axis.SetAutoScale(false, false);
    axis.SetRange(0, 1);
    CGraphAxisDrawer drawer(axis);
    // The plot is 780 pixels wide here and 120 in the second placing. The range stays 0 to 1, so a
    // change in the number of labels comes from the width alone.
    Place(drawer, 10, 500, 790, 10);
    const int wide = LabelCount(drawer);
    EXPECT_LE(wide, 15);
    EXPECT_GE(wide, 6);
    Place(drawer, 10, 500, 130, 10);
    const int narrow = LabelCount(drawer);
    EXPECT_LT(narrow, wide);
    EXPECT_GE(narrow, 2);
    Place(drawer, 0, 500, 100000, 10);   // a budget far beyond 15
    EXPECT_LE(LabelCount(drawer), 15);
    // Tick marks are as long as the letter A is wide in the DC's font, so they grow with the text.
    EXPECT_EQ(drawer.GetTickLength(), m_dc.GetTextExtent(u"A").cx);
}

TEST_F(GraphAxisDrawerTest, LeftReadoutLiesLeftOfTheLabelsOnTheCursorRow)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kLeft, 1);
    axis.SetCaption(CStr(u"Quantity"));
    CGraphAxisDrawer drawer(axis);
    drawer.SetDataRange(0, 100);
    drawer.SetAxisOffset(3);
    Place(drawer, 100, 500, 700, 50);
    drawer.ShowReadout(nullptr, 0, true, 400, 230);
    const auto& readout = drawer.GetReadout(0);
    ASSERT_TRUE(readout.bShown);
    // The offset of 3 puts the axis line at x = 97, and the box ends one tick length further left.
    EXPECT_EQ(readout.box.right, 100 - 3 - drawer.GetTickLength());
    EXPECT_LT(readout.box.left, readout.box.right);
    // Halving an odd height loses half a pixel, so the centre may miss the cursor row by one.
    EXPECT_LE(std::abs((readout.box.top + readout.box.bottom) / 2 - 230), 1);
    // The plot is 450 pixels high for a range of at least 100, so one row is worth over 0.2. A
    // tolerance of 0.1 therefore ties the text to exactly this row.
    EXPECT_NEAR(std::stod(readout.mantissa.ToUtf8()), drawer.FromPixel(230), 0.1);

    // Drawn: the pale yellow box shows at the cursor row, left of the ticks.
    m_dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
    drawer.DrawGrid(m_dc);
    drawer.DrawAxis(m_dc);
    // Drawing the grid and then the axis is enough to mark the read-out as drawn. DrawReadouts is
    // not called here.
    EXPECT_TRUE(drawer.GetReadout(0).bDrawn);
    EXPECT_EQ(m_dc.GetPixel(readout.box.left + 1, readout.box.top + 1), RGB(255, 255, 128));
    EXPECT_EQ(m_dc.GetPixel(100 - 3, 300), RGB(0, 0, 0));   // the axis line
    drawer.ShowReadout(nullptr, 0, false, 0, 0);
    EXPECT_FALSE(drawer.GetReadout(0).bShown);
}

// A depth axis maps a value to a shift in x and y instead of a pixel on one edge. The shift is a
// quarter of the plot: 400 / 4 = 100 to the right and 200 / 4 = 50 upwards.
TEST_F(GraphAxisDrawerTest, DepthAxesProjectByAQuarterOfThePlot)
{
    for (bool reversed : {false, true}) {
        CRSGraphAxisData axis(CRSGraphAxisData::kDepth5, 1);
        axis.SetAutoScale(false, false);
        axis.SetRange(0, 10);
        axis.SetReversed(reversed);
        CGraphAxisDrawer drawer(axis);
        bool a = false;
        bool b = false;
        drawer.Measure(m_dc, 400, 200, a, b);
        drawer.SetPlotRect(50, 250, 450, 50, false);
        // f = v / 10, or (10 - v) / 10 reversed; offsets 100 and 50 pixels.
        for (double v : {0.0, 2.5, 3.3, 10.0}) {
            const double f = reversed ? (10 - v) / 10 : v / 10;
            EXPECT_EQ(drawer.DepthOffsetX(v), static_cast<int>(std::trunc(100 * f))) << v;
            // The length is cut to whole pixels before the sign is applied: 3.3 gives 16.5, so
            // -16, where rounding down afterwards would give -17. Reversed, 2.5 gives f = 0.75 and
            // the offsets 75 and -37.
            EXPECT_EQ(drawer.DepthOffsetY(v), -static_cast<int>(std::trunc(50 * f))) << v;
        }
        EXPECT_LE(LabelCount(drawer), 15);
    }
}

TEST_F(GraphAxisDrawerTest, DrawsAFramedPlotWithFourAxes)
{
    CRSGraphAxisData bottom(CRSGraphAxisData::kBottom, 1);
    bottom.SetCaption(CStr(u"Relative Pressure (p/p\u00B0)"));
    bottom.SetMajorGrid(2);
    CRSGraphAxisData left(CRSGraphAxisData::kLeft, 2);
    left.SetCaption(CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
    left.SetMajorGrid(1);
    CRSGraphAxisData top(CRSGraphAxisData::kTop, 3);
    top.DisableScaleOption();
    CRSGraphAxisData right(CRSGraphAxisData::kRight, 4);
    right.SetAxisColor(RGB(200, 0, 0));
    CGraphAxisDrawer drawers[] = {CGraphAxisDrawer(bottom), CGraphAxisDrawer(left), CGraphAxisDrawer(top),
                                  CGraphAxisDrawer(right)};
    drawers[0].SetDataRange(0, 0.99);
    drawers[1].SetDataRange(12.5, 480);
    drawers[2].SetDataRange(0.001, 1);
    drawers[3].SetDataRange(-2e6, 7e6);
    const int l = 120, b = 520, r = 680, t = 80;
    // All four axes are measured and placed in turn, three times over, and only the last round
    // passes true to SetPlotRect.
    for (int pass = 0; pass < 3; ++pass)
        for (CGraphAxisDrawer& d : drawers) {
            bool a = false;
            bool c = false;
            d.Measure(m_dc, r - l, b - t, a, c);
            d.SetPlotRect(l, b, r, t, pass == 2);
        }
    m_dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
    // The grids of all the axes go down before the first axis is drawn, so no grid line covers an
    // axis line.
    for (CGraphAxisDrawer& d : drawers)
        d.DrawGrid(m_dc);
    for (CGraphAxisDrawer& d : drawers)
        d.DrawAxis(m_dc);
    drawers[1].ShowReadout(nullptr, 1, true, 0, 300);
    drawers[1].DrawReadouts(m_dc);
    EXPECT_EQ(m_dc.GetPixel(l, 300), RGB(0, 0, 0));         // left axis line
    EXPECT_EQ(m_dc.GetPixel(r, 300), RGB(200, 0, 0));       // right axis line in its colour
    EXPECT_EQ(m_dc.GetPixel((l + r) / 2, b), RGB(0, 0, 0));  // bottom axis line
    // Every label of the bottom axis lies below the plot.
    EXPECT_EQ(drawers[0].ToPixel(drawers[0].GetMinimum()), l);
    EXPECT_EQ(drawers[0].ToPixel(drawers[0].GetMaximum()), r);
    // The turned caption of the left axis stands left of its labels,
    // centred on the plot's height.
    const int captionRight = l - drawers[1].GetTickLength() - drawers[1].GetLabelDepth();
    int inkTop = 600;
    int inkBottom = -1;
    int inkLeft = 800;
    // The read-out shown at row 300 may reach into this strip, so pixels inside its box are left
    // out. Otherwise its ink would count as caption.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < captionRight; ++x)
            if (m_dc.GetPixel(x, y) != RGB(255, 255, 255) && !drawers[1].GetReadout(1).box.PtInRect(CPoint(x, y))) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
                inkLeft = std::min(inkLeft, x);
            }
    ASSERT_GE(inkBottom, 0);
    EXPECT_GE(inkLeft, captionRight - 2 * drawers[1].GetCaptionHeight());
    // The plot runs from row 80 to row 520, so the caption's middle should be near row 300.
    EXPECT_NEAR((inkTop + inkBottom) / 2, (b + t) / 2, 6);
    // A line of text lying flat would be only one caption height tall, so ink over more than 100
    // rows shows that the caption is turned.
    EXPECT_GT(inkBottom - inkTop, 100);
    // Saves the finished drawing as a picture for looking at. No expectation depends on it.
    halden::test::SaveShot([this](const std::filesystem::path& path) { return m_bitmap.SaveToFile(path.u16string()); },
                           "graph_axes.png");
}

} // namespace

// A value axis that scales itself leaves room above its highest value, so
// that a peak (a BJH distribution's) and its marker stand inside the plot
// instead of on its top edge; a horizontal axis ends at its last step.
TEST(GraphAxisScale, AValueAxisLeavesRoomAboveItsHighestValue)
{
    const struct {
        std::uint8_t kind;
        double lo;
        double hi;
    } cases[] = {
        {CRSGraphAxisData::kLeft, 0, 0.6},        {CRSGraphAxisData::kLeft, 0, 0.629022},
        {CRSGraphAxisData::kLeft, 0, 0.55},       {CRSGraphAxisData::kRight, 50, 300},
        {CRSGraphAxisData::kLeft, 0.0012, 0.0047}, {CRSGraphAxisData::kBottom, 0, 1.0},
        {CRSGraphAxisData::kBottom, 0, 0.984},
    };
    for (const auto& c : cases) {
        CRSGraphAxisData axis(c.kind, 1);
        CGraphAxisDrawer drawer(axis);
        drawer.SetDataRange(c.lo, c.hi);
        drawer.ChooseSteps(10);
        const double top = drawer.GetMaximum();
        const double span = top - drawer.GetMinimum();
        // A horizontal axis gets no extra room: data up to 0.984 end at the step 1.0, and data up
        // to 1.0 end there too.
        if (c.kind == CRSGraphAxisData::kBottom) {
            EXPECT_NEAR(top, 1.0, 1e-12) << c.hi;
            continue;
        }
        // The room is measured against the finished axis, not the data. For data from 0 to 0.6 on
        // an axis starting at 0, the top must be at least 0.6 / 0.97, about 0.619, so an axis
        // ending at 0.6 fails. The factor just below 1 absorbs rounding.
        EXPECT_GE(top - c.hi, 0.03 * span * (1 - 1e-9)) << c.hi << ": top " << top;
        // No more than one label step of room.
        EXPECT_LE(top - c.hi, drawer.GetLabelStep() * (1 + 1e-9)) << c.hi << ": top " << top;
    }
}
