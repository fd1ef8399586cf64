// The Langmuir report type: the fit of one data set (the worked example and
// a 27-point N2 77 K isotherm recomputed by an independent numpy/scipy
// script, langmuir_reference.py), the guarded divisions, the
// interpolation-table mode and its coverage rule, the calculation pass with
// its heads, the settings record in its older versions, the sub-reports,
// the plots and tables, the checks and the settings listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "reports/framework/GAD.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "support/SurfaceAreaTestSupport.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"
#include "LangmuirTestData.h"

using surftest::ExpectRel;

namespace {

using halden::test::CPointSample;
using halden::test::kUiO66;

// A Langmuir type whose results a test can set, for the checks.
class CTestLangmuir : public CLangmuir {
public:
    CTestLangmuir() : CLangmuir(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR)) {}
    // Writes the results straight into the fields, without a calculation, so the checks can be
    // tried at the exact edges of their limits with values that no data set has to produce.
    void SetResults(double dR, double dK, double dArea)
    {
        m_fit.m_dCorrelation = dR;
        m_dK = dK;
        m_dArea = dArea;
    }
};

// Gives a type with default settings, so a test states just what it changes. FindReportKind's
// result is dereferenced unchecked, so RC_LANGMUIR must be a known kind.
std::unique_ptr<CLangmuir> NewLangmuir()
{
    return std::make_unique<CLangmuir>(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR));
}

// Adsorption points by absolute pressure (mmHg) and quantity (cm³/g STP),
// sample mass 1 g, σ of N2.
GAD* NewSet(const std::vector<double>& p, const std::vector<double>& q, IReportSample* pSample = nullptr)
{
    GAD* pSet = halden::test::NewAbsolutePointSet(p, q, 77.35, pSample);
    // The cross section turns the monolayer capacity into an area. With 0.162 nm², a capacity of
    // 100 cm³/g STP is 100 / 22414 mol of molecules and covers about 435.26 m²/g, the figure the
    // worked example expects.
    pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    return pSet;
}

// Keeps one data set in a list for tests that call CalculateSample directly. Set() refers into
// that list, so the struct has to outlive every use of the reference.
struct SLangmuirSet {
    SLangmuirSet(const std::vector<double>& p, const std::vector<double>& q) { list.Append(NewSet(p, q)); }
    const GAD& Set() const { return *list.GetAt(0); }
    GADList list;
};

// Firsts and Seconds both keep the order of the pairs, so the same index in their two results
// belongs to the same measured point.
std::vector<double> Firsts(const std::vector<std::pair<double, double>>& v)
{
    std::vector<double> out;
    for (const auto& [a, b] : v)
        out.push_back(a);
    return out;
}

std::vector<double> Seconds(const std::vector<std::pair<double, double>>& v)
{
    std::vector<double> out;
    for (const auto& [a, b] : v)
        out.push_back(b);
    return out;
}

// Compares whole message texts. A message that has something appended, such as the overlay heads
// with their file path, is therefore not found by its number alone.
bool Contains(const CReportErrorList& list, UINT nId)
{
    const std::vector<CStr>& errors = list.GetErrors();
    return std::find(errors.begin(), errors.end(), CStr(nId)) != errors.end();
}

// The points lie on Q = Vm K p / (1 + K p) with Vm 100 and K 0.01. Their p/Q values are 1.5, 2 and
// 3, which is a line of slope 0.01 and intercept 1. Vm is then 1 / slope = 100 and K is slope /
// intercept = 0.01.
TEST(LangmuirFit, WorkedExample)
{
    SLangmuirSet data({50.0, 100.0, 200.0}, {33.333333, 50.0, 66.666667});
    auto type = NewLangmuir();
    // No fit range is set, so the default of 0 to 760 mmHg applies and all three points are
    // fitted.
    ASSERT_TRUE(type->CalculateSample(data.Set()));
    const CLineFit& fit = type->GetLineFit();
    EXPECT_NEAR(fit.m_dSlope, 0.01, 1e-8);
    EXPECT_NEAR(fit.m_dIntercept, 1.0, 1e-6);
    EXPECT_NEAR(fit.m_dCorrelation, 1.0, 1e-9);
    EXPECT_NEAR(type->GetMonolayerCapacity().GetValue(), 100.0, 1e-4);
    EXPECT_NEAR(type->GetLangmuirConstant(), 0.01, 1e-8);
    EXPECT_NEAR(type->GetSurfaceArea().GetValue(), 435.2578, 5e-5);
    // The transformed points and the fitted isotherm.
    ASSERT_EQ(type->GetTransforms().size(), 3u);
    EXPECT_NEAR(type->GetTransforms()[0], 1.5, 1e-6);
    EXPECT_NEAR(type->GetTransforms()[2], 3.0, 1e-6);
    ASSERT_EQ(type->GetFittedQuantities().size(), 3u);
    EXPECT_NEAR(type->GetFittedQuantities()[1], 50.0, 1e-4);
}

// Hands the same points and fit range to a Python script and compares every result with what it
// prints. The fixed figures further down also catch a change that would shift both calculations
// alike.
TEST(LangmuirFit, MeasuredShapeAgainstNumpy)
{
    const std::vector<double> p = Firsts(kUiO66);
    const std::vector<double> q = Seconds(kUiO66);
    SLangmuirSet data(p, q);
    auto type = NewLangmuir();
    type->SetFitRange(38.0, 228.0);
    ASSERT_TRUE(type->CalculateSample(data.Set()));
    const CLineFit& fit = type->GetLineFit();

    const std::filesystem::path input = halden::test::FreshFolder() / "cases.txt";
    {
        std::ofstream os(input);
        // Seventeen significant digits carry a double through text unchanged, so the script works
        // on exactly the numbers the type was given.
        os.precision(17);
        // One line per case: a name, the cross section, the two ends of the fit range, then
        // pressure and quantity in turn. The range must match the one given to SetFitRange above.
        os << "uio66 0.162 38 228";
        for (std::size_t k = 0; k < p.size(); ++k)
            os << ' ' << p[k] << ' ' << q[k];
        os << '\n';
    }
    // The variable names the folder of the test sources. When it is not set, the path is relative,
    // and the test has to run from the directory that contains "tests".
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source ? source : "tests") + "/reports/surface/langmuir_reference.py";
    // Starts at a failing value, so a status that is never set cannot pass for success.
    int status = -1;
    const std::string out =
        halden::test::RunPythonScript({script, input.string()}, &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream is(out);
    std::string name;
    double s, ss, i, si, r, area, areaError, vm, k;
    // The script prints each quantity followed by its error, except r, Vm and K, which stand
    // alone. The extraction stops at the first field that does not parse, and the script's output
    // then becomes the failure message.
    ASSERT_TRUE(is >> name >> s >> ss >> i >> si >> r >> area >> areaError >> vm >> k) << out;
    ExpectRel(fit.m_dSlope, s, 1e-6, "slope");
    ExpectRel(fit.m_dSlopeError, ss, 1e-6, "slope error");
    ExpectRel(fit.m_dIntercept, i, 1e-6, "intercept");
    ExpectRel(fit.m_dInterceptError, si, 1e-6, "intercept error");
    ExpectRel(fit.m_dCorrelation, r, 1e-6, "r");
    ExpectRel(type->GetSurfaceArea().GetValue(), area, 1e-6, "area");
    ExpectRel(type->GetSurfaceAreaError(), areaError, 1e-6, "area error");
    ExpectRel(type->GetMonolayerCapacity().GetValue(), vm, 1e-6, "Vm");
    ExpectRel(type->GetLangmuirConstant(), k, 1e-6, "K");

    // The values as a report prints them.
    EXPECT_NEAR(fit.m_dSlope, 0.00318355, 5e-9);
    // The printed figures hang together: 1 / 0.00318355 gives Vm 314.11, and 0.00318355 /
    // 0.00569526 gives K 0.55898.
    EXPECT_NEAR(fit.m_dIntercept, 0.00569526, 5e-9);
    EXPECT_NEAR(fit.m_dCorrelation, 0.9999981, 5e-8);
    EXPECT_NEAR(type->GetSurfaceArea().GetValue(), 1367.21, 0.005);
    EXPECT_NEAR(type->GetSurfaceAreaError(), 0.53, 0.005);
    EXPECT_NEAR(type->GetMonolayerCapacity().GetValue(), 314.114, 1e-3);
    EXPECT_NEAR(type->GetLangmuirConstant(), 0.55898, 5e-6);
    // Every selected point is transformed; 27 lie in the fit range.
    EXPECT_EQ(type->GetSelectedPressures().size(), kUiO66.size());
    EXPECT_EQ(std::count_if(p.begin(), p.end(), [](double v) { return v >= 38.0 && v <= 228.0; }), 27);
}

TEST(LangmuirFit, GuardsAndFitRangeEnds)
{
    // Quantity 0 gives 0 instead of a division by zero, so a point without uptake leaves a finite
    // value among the transforms.
    EXPECT_EQ(CLangmuirReportType::PressureOverQuantity(50.0, 0.0), 0.0);
    EXPECT_EQ(CLangmuirReportType::PressureOverQuantity(50.0, 25.0), 2.0);
    // Here K p is -1 and the denominator K p + 1 vanishes. In the next case K p is 1, which gives
    // half of Vm.
    EXPECT_EQ(CLangmuirReportType::LangmuirQuantity(100.0, 50.0, -0.01), 0.0);
    EXPECT_NEAR(CLangmuirReportType::LangmuirQuantity(100.0, 100.0, 0.01), 50.0, 1e-12);

    // Points exactly at the ends are fitted; two points give a line
    // without errors.
    SLangmuirSet data({40.0, 100.0, 200.0, 300.0}, {30.0, 50.0, 66.666667, 75.0});
    auto type = NewLangmuir();
    // Leaves the points at 100 and 200, whose p/Q values are 2 and 3, so the slope is 1 / 100. A
    // line through two points has no residual to estimate errors from, and they are reported as 0.
    type->SetFitRange(100.0, 200.0);
    ASSERT_TRUE(type->CalculateSample(data.Set()));
    EXPECT_NEAR(type->GetLineFit().m_dSlope, 0.01, 1e-8);
    EXPECT_EQ(type->GetLineFit().m_dSlopeError, 0.0);
    EXPECT_EQ(type->GetLineFit().m_dInterceptError, 0.0);
    // One point in the range: no fit, zero results, the data set fails.
    type->SetFitRange(100.0, 150.0);
    // The same object has just held a good fit, so the zeros below also show that a failing
    // calculation clears the earlier results.
    EXPECT_FALSE(type->CalculateSample(data.Set()));
    EXPECT_EQ(type->GetSurfaceArea().GetValue(), 0.0);
    EXPECT_EQ(type->GetLineFit().m_bValid, 0);
    // One selected point: 6068.
    SLangmuirSet one({100.0}, {50.0});
    EXPECT_FALSE(type->CalculateSample(one.Set()));
    EXPECT_TRUE(Contains(type->GetErrorList(), CLangmuirReportType::IDS_TOO_FEW_POINTS));
}

// At the curve's pole (K p = -1) the fitted quantity is 0, also where K p
// rounds to a neighbour of -1 (K taken as -1 / p, and that K moved by an ulp
// or two each way), in every build; a point near the pole but outside the
// rounding keeps its (large) value.
TEST(LangmuirFit, QuantityAtThePoleIsZeroWithinRounding)
{
    int nRemainders = 0;   // cases whose K p + 1 is not exactly 0
    // Pressures of very different size, most of them without an exact reciprocal in binary, so
    // that -1 / p rounds in different ways.
    for (const double p : {100.0, 49.0, 98.6, 3.0, 0.1, 760.0, 1e-3, 123456.7}) {
        const double k = -1.0 / p;
        double below = k;
        double above = k;
        // Five values of K for each pressure: the rounded reciprocal and its two nearest
        // neighbours on either side.
        std::vector<double> ks{k};
        for (int i = 0; i < 2; ++i) {
            below = std::nextafter(below, -1e300);
            above = std::nextafter(above, 1e300);
            ks.push_back(below);
            ks.push_back(above);
        }
        for (const double kk : ks) {
            // Counts the cases in which the sum is a tiny nonzero number. There a plain test for a
            // zero denominator would miss the pole and the division would give a huge quantity.
            nRemainders += kk * p + 1.0 != 0.0 ? 1 : 0;
            EXPECT_EQ(CLangmuirReportType::LangmuirQuantity(p, 50.0, kk), 0.0) << "p " << p << ", K " << kk;
        }
    }
    // Checks the test itself: if nearly every sum came out as exactly 0, the loop would not
    // exercise the rounding tolerance at all.
    EXPECT_GT(nRemainders, 10) << "the cases should leave rounding remainders of K p + 1";
    // K p + 1 = 1e-9 (to the rounding of K): p K Vm / (K p + 1) with Vm 1 is
    // -(1 - 1e-9) / 1e-9.
    const double k = (-1.0 + 1e-9) / 100.0;
    // The expected value is about -1e9 and the tolerance is 1000, one part in a million. Rounding
    // K disturbs the tiny denominator by about one part in ten million, so a tighter tolerance
    // could fail without any error in the formula.
    EXPECT_NEAR(CLangmuirReportType::LangmuirQuantity(100.0, 1.0, k), -(1.0 - 1e-9) / 1e-9, 1e-6 * 1e9);
    // Far from the pole, and with K 0.
    EXPECT_NEAR(CLangmuirReportType::LangmuirQuantity(50.0, 100.0, 0.01), 100.0 / 3.0, 1e-12);
    // With K 0 the numerator is 0 and the denominator 1, so the result is an ordinary 0 and not
    // the guard's.
    EXPECT_EQ(CLangmuirReportType::LangmuirQuantity(50.0, 100.0, 0.0), 0.0);
}

// Vm is 1 / slope and K is slope / intercept, so a zero in either place has no usable result. Such
// a data set has to fail with a message and zero results, not with an infinity.
TEST(LangmuirFit, LineWithoutSlopeOrInterceptFailsTheDataSet)
{
    struct SCase {
        const char* name;
        std::vector<double> p, q;
    };
    // In the last case p/Q is 2.5 and 2 at the same pressure, a vertical pair with no slope.
    const SCase cases[] = {
        // p/Q = 2 everywhere: slope 0.
        {"slope 0", {50.0, 100.0, 200.0}, {25.0, 50.0, 100.0}},
        // p/Q = 0 and 2 at p = 0 and 2: intercept 0.
        {"intercept 0", {0.0, 2.0}, {5.0, 1.0}},
        // One pressure: no line.
        {"one pressure", {100.0, 100.0}, {40.0, 50.0}},
    };
    for (const SCase& c : cases) {
        SLangmuirSet data(c.p, c.q);
        auto type = NewLangmuir();
        EXPECT_FALSE(type->CalculateSample(data.Set())) << c.name;
        EXPECT_TRUE(Contains(type->GetErrorList(), CLangmuirReportType::IDS_FIT_FAILED)) << c.name;
        EXPECT_EQ(type->GetSurfaceArea().GetValue(), 0.0) << c.name;
        EXPECT_EQ(type->GetLangmuirConstant(), 0.0) << c.name;
        // Only finiteness is required of Vm here, whereas area and K must be exactly 0.
        EXPECT_TRUE(std::isfinite(type->GetMonolayerCapacity().GetValue())) << c.name;
        GADList list;
        // Runs the same points through the whole pass as well, which has to report 0 when its only
        // data set, the sample, cannot be fitted.
        list.Append(NewSet(c.p, c.q));
        EXPECT_EQ(type->Calculate(list), 0) << c.name;
    }
}

// Data from `first` to `last` mmHg in 12 steps on a Langmuir isotherm.
std::vector<double> Span(double first, double last)
{
    // Twelve steps make thirteen points, both ends included, rising when `last` is above `first`.
    std::vector<double> p;
    for (int k = 0; k <= 12; ++k)
        p.push_back(first + (last - first) * k / 12.0);
    return p;
}

// Uses the type's own formula, so a correct fit of these points returns vm and k almost exactly.
// The formula itself is checked against plain numbers in the LangmuirFit tests.
std::vector<double> LangmuirOf(const std::vector<double>& p, double vm = 100.0, double k = 0.01)
{
    std::vector<double> q;
    for (double v : p)
        q.push_back(CLangmuirReportType::LangmuirQuantity(v, vm, k));
    return q;
}

TEST(LangmuirInterpolation, DefaultTableCoverage)
{
    struct SCase {
        double first, last;
        bool bCovered;
    };
    // 76 > 25 and 200 > 190: covered; the data must reach above 190 and
    // begin below 38.
    const SCase cases[] = {{25.0, 200.0, true}, {25.0, 180.0, false}, {50.0, 250.0, false}, {10.0, 300.0, true}};
    // The default table runs from 38 to 228 in steps of 38. Data from 50 fail because the first
    // row lies below them, and data up to 180 fail because they do not pass the row at 190. Ending
    // at 200 is enough, although the last row is 228.
    for (const SCase& c : cases) {
        const std::vector<double> p = Span(c.first, c.last);
        SLangmuirSet data(p, LangmuirOf(p));
        auto type = NewLangmuir();
        type->m_wInterpolate = 1;
        EXPECT_EQ(type->CoversInterpolationTable(data.Set()), c.bCovered) << c.first << " to " << c.last;
        // An uncovered table fails the data set; the calculation does not fall back to the
        // measured points.
        EXPECT_EQ(type->CalculateSample(data.Set()), c.bCovered) << c.first << " to " << c.last;
        EXPECT_EQ(Contains(type->GetErrorList(), CLangmuirReportType::IDS_TABLE_NOT_COVERED), !c.bCovered);
        if (c.bCovered) {
            // The six table pressures replace the points; data spanning
            // the whole table give the exact isotherm's constants back (a
            // row past the data takes the interpolator's end value).
            ASSERT_EQ(type->GetSelectedPressures().size(), 6u);
            EXPECT_EQ(type->GetSelectedPressures()[0], 38.0);
            EXPECT_EQ(type->GetSelectedPressures()[5], 228.0);
            // Data ending at 200 give the 228 row the quantity at 200, 66.67, where the isotherm
            // itself would have 69.51. That flat end bends the fitted line, so Vm is compared only
            // for the case that spans the table.
            if (c.last >= 228.0)
                ExpectRel(type->GetMonolayerCapacity().GetValue(), 100.0, 1e-3, "Vm from the table");
            else
                EXPECT_NEAR(type->GetSelectedQuantities()[5], LangmuirOf({c.last})[0], 1e-9);
        } else {
            // No point was transformed, so nothing is left that could be plotted or printed as a
            // result.
            EXPECT_TRUE(type->GetTransforms().empty());
            EXPECT_EQ(type->GetSurfaceArea().GetValue(), 0.0);
        }
    }
}

TEST(LangmuirInterpolation, ShortTableAndInteractiveModeUseTheMeasuredPoints)
{
    // Thirteen points that miss the default table at both ends: they begin above 38 and stop below
    // 190.
    const std::vector<double> p = Span(50.0, 150.0);
    SLangmuirSet data(p, LangmuirOf(p));
    auto type = NewLangmuir();
    type->m_wInterpolate = 1;
    // Not covered (the table begins below the data), but an interactive
    // editor showing the type turns the mode off.
    type->SetOverlayFlag(1);
    EXPECT_FALSE(type->InterpolationActive());
    ASSERT_TRUE(type->CalculateSample(data.Set()));
    EXPECT_EQ(type->GetSelectedPressures().size(), p.size());
    // With the flag cleared the mode is active again, and the same data fail as the table rule
    // demands.
    type->SetOverlayFlag(0);
    EXPECT_FALSE(type->CalculateSample(data.Set()));

    // Two rows: the message, then the measured points.
    while (type->m_table.GetCount() > 2)
        ASSERT_TRUE(type->m_table.Delete(static_cast<WORD>(type->m_table.GetCount() - 1)));
    // A table of two rows is too short to fit a line with, and unlike an uncovered one it does not
    // fail the data set.
    ASSERT_TRUE(type->CalculateSample(data.Set()));
    EXPECT_EQ(type->GetSelectedPressures().size(), p.size());
    // The list still holds the messages of the calculations before, so only its last entry belongs
    // to this one.
    EXPECT_EQ(type->GetErrorList().GetErrors().back(), CStr(CLangmuirReportType::kShortTable));
}

TEST(LangmuirPass, HeadsOnEveryPassAndTheSampleLast)
{
    CPointSample sample(u"/data/sample.smp", u"Sample");
    CPointSample overlay1(u"/data/first overlay.smp", u"First");
    CPointSample overlay2(u"/data/second overlay.smp", u"Second");
    const std::vector<double> p = Span(40.0, 200.0);
    auto type = NewLangmuir();
    type->m_plot.SelectFlag(4) = 1;
    GADList list;
    list.Append(NewSet(p, LangmuirOf(p, 100.0, 0.01), &sample));
    // Each overlay has its own Vm and K. If the results were left standing from an overlay, Vm
    // would read 150 or 200 instead of the sample's 100.
    list.Append(NewSet(p, LangmuirOf(p, 150.0, 0.02), &overlay1));
    list.Append(NewSet(p, LangmuirOf(p, 200.0, 0.03), &overlay2));
    ASSERT_EQ(type->Calculate(list), 1);
    // Message 6610 comes three times for the three data sets, and each 6606 carries the path of
    // one overlay. The lists are compared entry by entry, so an extra message or a changed order
    // fails.
    const std::vector<CStr> expected = {
        CStr(6612u), CStr(6610u), CStr(6607u), CStr::Concat(CStr(6606u), CStr(u"/data/first overlay.smp")),
        CStr(6610u), CStr(6607u), CStr::Concat(CStr(6606u), CStr(u"/data/second overlay.smp")), CStr(6610u)};
    EXPECT_EQ(type->GetErrorList().GetErrors(), expected);
    // The results answer for the sample.
    ExpectRel(type->GetMonolayerCapacity().GetValue(), 100.0, 1e-9, "Vm of the sample");
    ExpectRel(type->GetLangmuirConstant(), 0.01, 1e-9, "K of the sample");
    // A second pass without emptying the list adds the same again.
    ASSERT_EQ(type->DoPlotReport(list, 3), 1);
    // The list grows from pass to pass and is not emptied by the pass itself; a caller that wants
    // one set of messages has to clear it first.
    std::vector<CStr> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(type->GetErrorList().GetErrors(), twice);
    EXPECT_EQ(type->GetPassState().GetFailureFlag(), 0);
}

TEST(LangmuirPass, FailuresMarkOverlaysAndEndWithTheSample)
{
    CPointSample sample(u"/data/sample.smp", u"Sample");
    CPointSample overlay(u"/data/overlay.smp", u"Overlay");
    const std::vector<double> p = Span(40.0, 200.0);
    auto type = NewLangmuir();
    type->m_wIsothermPlot = 1;
    type->m_data.SelectFlag(4) = 1;
    GADList list;
    list.Append(NewSet(p, LangmuirOf(p), &sample));
    // A single point cannot be fitted, so this overlay fails while the sample succeeds.
    list.Append(NewSet({100.0}, {50.0}, &overlay));
    // The return value follows the sample. A failing overlay leaves it at 1 and shows only in the
    // failure flag and in the mark at the overlay's index in the list.
    ASSERT_EQ(type->Calculate(list), 1);
    EXPECT_EQ(type->GetPassState().GetFailureFlag(), 1);
    EXPECT_EQ(type->GetPassState().GetFailureMark(1), 1);
    // Error page, tables, Langmuir plot, isotherm plot.
    EXPECT_EQ(type->GetSubReportCount(), 4);
    EXPECT_EQ(type->GetSubReportKind(0), 0);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr(23950u));

    GADList bad;
    // Now the sample is the one that fails, and a good overlay cannot rescue the pass. The count
    // is 3 because the isotherm plot is off by default: error page, tables, Langmuir plot.
    bad.Append(NewSet({100.0}, {50.0}, &sample));
    bad.Append(NewSet(p, LangmuirOf(p), &overlay));
    auto failing = NewLangmuir();
    EXPECT_EQ(failing->Calculate(bad), 0);
    EXPECT_EQ(failing->GetSubReportCount(), 3);
    EXPECT_EQ(failing->GetSubReportKind(0), 0);
    EXPECT_EQ(failing->GetSubReportTitle(0), CStr(23950u));
    EXPECT_EQ(failing->GetSubReportTitle(1), CStr(23951u));
    EXPECT_EQ(failing->GetSubReportTitle(2), CStr(23952u));

    auto isothermOnly = NewLangmuir();
    isothermOnly->m_wTable = 0;
    isothermOnly->m_wLangmuirPlot = 0;
    isothermOnly->m_wIsothermPlot = 1;
    // Without a failure there is no error page, and sub-reports that are switched off take no
    // index. Index 0 is therefore the isotherm plot, so callers must go by the kind and not by a
    // fixed position.
    EXPECT_EQ(isothermOnly->GetSubReportCount(), 1);
    EXPECT_EQ(isothermOnly->GetSubReportKind(0), CLangmuirReportType::KIND_ISOTHERM_PLOT);
    EXPECT_EQ(isothermOnly->GetSubReportTitle(0), CStr(23953u));
}

TEST(LangmuirChecks, Limits)
{
    CTestLangmuir type;
    struct SCase {
        double r, k, area;
        bool bR, bK, bArea;
    };
    // The limits themselves pass: r of exactly 0.9975, K of 0 and an area of 0 raise nothing. One
    // step below each limit is flagged, and by its own check alone.
    const SCase cases[] = {
        {0.9975, 0.0, 0.0, false, false, false},
        {0.99749, 0.5, 10.0, true, false, false},
        {1.0, -1e-9, 10.0, false, true, false},
        {1.0, 0.5, -1e-9, false, false, true},
    };
    for (const SCase& c : cases) {
        // One object serves all cases, so each sets all three results and nothing carries over
        // from the case before.
        type.SetResults(c.r, c.k, c.area);
        EXPECT_EQ(type.CheckCorrelation(nullptr), c.bR) << c.r;
        EXPECT_EQ(type.CheckLangmuirConstant(nullptr), c.bK) << c.k;
        EXPECT_EQ(type.CheckSurfaceArea(nullptr), c.bArea) << c.area;
    }
}

// ---- records ---------------------------------------------------------------------------------------------

std::string WrittenLangmuir(CLangmuir& type)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(type.Write(os), 0);
    const std::string bytes = os.str();
    // Write and GetSize have to agree to the byte. The older records below are cut at a size from
    // GetSize, so a disagreement would shift every field after the cut.
    EXPECT_EQ(bytes.size(), type.GetSize());
    halden::test::OfferFuzzSeed("langmuir_record", bytes);
    return bytes;
}

bool ReadLangmuir(CLangmuir& type, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return type.Read(is) != 0;
}

// Low byte first: 500, which is 0x01F4, becomes F4 01.
std::string U16(std::uint16_t w) { return std::string{static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}; }

std::string F64(double d)
{
    // Copies the double as it lies in memory, so the byte order is the host's. It matches U16 on a
    // little-endian machine.
    std::string s(8, '\0');
    std::memcpy(s.data(), &d, 8);
    return s;
}

// A word and two doubles, 18 bytes in all, the step used where the written record is checked by
// offset.
std::string PointBytes(double x, double y) { return U16(2) + F64(x) + F64(y); }

// The range writes itself, so these bytes follow the class's present layout; only the order of the
// parts around them is spelled out by hand.
std::string RangeRecord(CPressureRange range)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(range.Write(os), 0);
    return os.str();
}

std::string TableRecord(CPressureTable& table)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(table.Write(os), 0);
    return os.str();
}

// The record of version v as older programs wrote it, from the base
// settings of `type`.
std::string LangmuirOlderRecord(CLangmuir& type, BYTE v, CPressureTable* pTable = nullptr)
{
    // Writes a full record of the present version and keeps only the base settings at its front.
    // The first byte is the version, which tells the reader which of the parts below to expect.
    std::string bytes = WrittenLangmuir(type).substr(0, type.CReportTypeBase::GetSize());
    bytes[0] = static_cast<char>(v);
    // Before version 4 there are six words and two point records, from version 4 on ten words and
    // four. A reader that took the wrong count would misread everything that follows.
    if (v < 4) {
        bytes += U16(0) + U16(0) + U16(1) + U16(0) + U16(1) + U16(7);
        bytes += PointBytes(5.0, 50.0) + PointBytes(1.0, 9.0);
    } else {
        bytes += U16(0) + U16(0) + U16(1) + U16(1) + U16(0) + U16(0) + U16(0) + U16(1) + U16(1) + U16(0);
        bytes += PointBytes(5.0, 50.0) + PointBytes(1.0, 9.0) + PointBytes(2.0, 20.0) + PointBytes(3.0, 30.0);
    }
    // Version 1 ends before the table. A caller can pass a table of its own, otherwise the one of
    // `type` is written.
    if (v >= 2)
        bytes += TableRecord(pTable != nullptr ? *pTable : type.m_table);
    if (v >= 5) {
        CPressureRange range;
        range.Set(0.02, 0.4, 1);
        bytes += RangeRecord(range);
    }
    // Only version 5 stores the fit range as a range record; from version 6 on it is two plain
    // doubles. The values differ, 40 to 240 against 45 to 235, so a test can tell which form was
    // read.
    if (v == 5) {
        CPressureRange fit;
        fit.Set(40.0, 240.0, 0);
        bytes += RangeRecord(fit);
    }
    if (v >= 6)
        bytes += F64(45.0) + F64(235.0);
    // The closing word is the interpolation mode, present from version 5 on, so reading an older
    // record leaves the mode as it was.
    if (v >= 5)
        bytes += U16(1);
    return bytes;
}

TEST(LangmuirRecord, DefaultsWriteAndReadBack)
{
    auto type = NewLangmuir();
    EXPECT_EQ(type->m_wTable, 1);
    EXPECT_EQ(type->m_wLangmuirPlot, 1);
    EXPECT_EQ(type->m_wIsothermPlot, 0);
    EXPECT_EQ(type->GetPressureRange().GetLow(), 0.0);
    EXPECT_EQ(type->GetPressureRange().GetHigh(), 760.0);
    EXPECT_EQ(type->GetPressureRange().IsAbsolute(), 1);
    EXPECT_EQ(type->GetFitLow(), 0.0);
    EXPECT_EQ(type->GetFitHigh(), 760.0);
    ASSERT_EQ(type->m_table.GetCount(), 6);
    EXPECT_EQ(type->m_table.GetRow(0).GetValue(0), 38.0);
    EXPECT_EQ(type->m_table.GetRow(5).GetValue(0), 228.0);
    EXPECT_EQ(type->m_wInterpolate, 0);

    // The values set from here on differ from the defaults, so a setting lost on the way would
    // show up as its default.
    type->m_wIsothermPlot = 1;
    type->m_plot.SelectFlag(2) = 0;
    // AxisLimits(0) holds the minima of x and y and AxisLimits(1) the maxima, whereas the record
    // groups the values by axis.
    type->m_plot.AxisLimits(0) = CZVPoint(10.0, 0.5);
    type->m_plot.AxisLimits(1) = CZVPoint(300.0, 4.5);
    type->m_data.SelectFlag(4) = 1;
    type->m_data.AxisLimits(1) = CZVPoint(500.0, 400.0);
    type->SetFitRange(38.0, 228.0);
    type->m_wInterpolate = 1;
    const std::string bytes = WrittenLangmuir(*type);
    auto back = NewLangmuir();
    ASSERT_TRUE(ReadLangmuir(*back, bytes));
    EXPECT_EQ(back->m_wIsothermPlot, 1);
    EXPECT_EQ(back->m_plot.SelectFlag(2), 0);
    EXPECT_EQ(back->m_plot.AxisLimits(0).x, 10.0);
    EXPECT_EQ(back->m_plot.AxisLimits(0).y, 0.5);
    EXPECT_EQ(back->m_plot.AxisLimits(1).x, 300.0);
    EXPECT_EQ(back->m_plot.AxisLimits(1).y, 4.5);
    EXPECT_EQ(back->m_data.SelectFlag(4), 1);
    EXPECT_EQ(back->m_data.AxisLimits(1).y, 400.0);
    EXPECT_EQ(back->GetFitLow(), 38.0);
    EXPECT_EQ(back->GetFitHigh(), 228.0);
    EXPECT_EQ(back->m_wInterpolate, 1);
    // Writing the copy again and comparing bytes also covers the settings that are not read back
    // one by one above.
    EXPECT_EQ(WrittenLangmuir(*back), bytes);
    // Each point record holds one axis's minimum and maximum.
    const std::size_t points = type->CReportTypeBase::GetSize() + 20;
    EXPECT_EQ(bytes.substr(points, 18), PointBytes(10.0, 300.0));
    EXPECT_EQ(bytes.substr(points + 18, 18), PointBytes(0.5, 4.5));

    // A clone carries the settings.
    auto clone = type->Clone(nullptr);
    auto* pClone = dynamic_cast<CLangmuir*>(clone.get());
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(WrittenLangmuir(*pClone), bytes);
}

TEST(LangmuirRecord, Version3TakesThePlotDefaults)
{
    auto type = NewLangmuir();
    type->m_wInterpolate = 1;
    const std::string bytes = LangmuirOlderRecord(*type, 3);
    auto old = NewLangmuir();
    // Both are set against their defaults beforehand: the isotherm plot has to be switched off by
    // the record, while the mode, which the record does not contain, has to stay on.
    old->m_wInterpolate = 1;
    old->m_wIsothermPlot = 1;
    ASSERT_TRUE(ReadLangmuir(*old, bytes));
    const CPlotData defaults;
    // The casts give both addresses one pointer type, which the braced list needs.
    for (const CPlotData* pOptions : {static_cast<const CPlotData*>(&old->m_plot), static_cast<const CPlotData*>(&old->m_data)}) {
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(pOptions->SelectFlag(f), defaults.SelectFlag(f)) << f;
        EXPECT_EQ(pOptions->AxisLimits(1).x, defaults.AxisLimits(1).x);
        EXPECT_EQ(pOptions->AxisLimits(1).y, defaults.AxisLimits(1).y);
    }
    EXPECT_EQ(old->m_wTable, 0);
    EXPECT_EQ(old->m_wLangmuirPlot, 1);
    EXPECT_EQ(old->m_wIsothermPlot, 0);
    // The record holds no range, so the reader supplies 10 to 500 for the pressures and 0 to 1000
    // for the fit. These are not the 0 to 760 of a new object.
    EXPECT_EQ(old->GetPressureRange().GetLow(), 10.0);
    EXPECT_EQ(old->GetPressureRange().GetHigh(), 500.0);
    EXPECT_EQ(old->GetPressureRange().IsAbsolute(), 1);
    EXPECT_EQ(old->GetFitLow(), 0.0);
    EXPECT_EQ(old->GetFitHigh(), 1000.0);
    // The mode keeps its value.
    EXPECT_EQ(old->m_wInterpolate, 1);
    EXPECT_EQ(WrittenLangmuir(*old).size(), old->GetSize());
}

TEST(LangmuirRecord, Version5TakesTheFitRangeFromItsSecondRange)
{
    auto type = NewLangmuir();
    auto old = NewLangmuir();
    ASSERT_TRUE(ReadLangmuir(*old, LangmuirOlderRecord(*type, 5)));
    EXPECT_EQ(old->GetFitLow(), 40.0);
    EXPECT_EQ(old->GetFitHigh(), 240.0);
    // The range was read with flag 1 and ends absolute.
    EXPECT_EQ(old->GetPressureRange().GetLow(), 0.02);
    EXPECT_EQ(old->GetPressureRange().IsAbsolute(), 1);
    EXPECT_EQ(old->m_wInterpolate, 1);
    EXPECT_EQ(old->m_wIsothermPlot, 1);
    // The isotherm plot takes its limits from the last two point records, (2, 20) and (3, 30). The
    // 2 is its lowest x and the 30 its highest y.
    EXPECT_EQ(old->m_data.AxisLimits(0).x, 2.0);
    EXPECT_EQ(old->m_data.AxisLimits(1).y, 30.0);

    auto v6 = NewLangmuir();
    ASSERT_TRUE(ReadLangmuir(*v6, LangmuirOlderRecord(*type, 6)));
    EXPECT_EQ(v6->GetFitLow(), 45.0);
    EXPECT_EQ(v6->GetFitHigh(), 235.0);
    EXPECT_EQ(v6->GetPressureRange().IsAbsolute(), 1);

    // Version 1 has no table: it keeps its content.
    auto v1 = NewLangmuir();
    // Moved off the default of 38, so that keeping the table can be told from resetting it.
    v1->m_table.GetRow(0).GetValue(0) = 39.0;
    ASSERT_TRUE(ReadLangmuir(*v1, LangmuirOlderRecord(*type, 1)));
    EXPECT_EQ(v1->m_table.GetRow(0).GetValue(0), 39.0);
}

TEST(LangmuirRecord, RelativeTableBecomesAbsolute)
{
    auto type = NewLangmuir();
    // A new table can already contain rows, so it is emptied before the relative rows go in.
    CPressureTable relative(nullptr);
    relative.RemoveAll();
    // The first value of a row is the absolute pressure and the second the relative one. Only the
    // relative one is filled here, so the reader has to compute the other: 0.05 times 760 is 38,
    // and 0.3 times 760 is 228.
    for (double x : {0.05, 0.1, 0.15, 0.2, 0.25, 0.3})
        relative.Append(CPressureData(0.0, x, 0.0, 0.0, 0));
    ASSERT_EQ(relative.GetCount(), 6);
    auto old = NewLangmuir();
    ASSERT_TRUE(ReadLangmuir(*old, LangmuirOlderRecord(*type, 4, &relative)));
    ASSERT_EQ(old->m_table.GetCount(), 6);
    const double want[] = {38.0, 76.0, 114.0, 152.0, 190.0, 228.0};
    for (WORD i = 0; i < 6; ++i)
        EXPECT_NEAR(old->m_table.GetRow(i).GetValue(0), want[i], 1e-9) << i;
    // Version 4: no range records; the mode keeps its value.
    EXPECT_EQ(old->GetPressureRange().GetLow(), 10.0);
    EXPECT_EQ(old->GetFitHigh(), 1000.0);
    EXPECT_EQ(old->m_wInterpolate, 0);
}

TEST(LangmuirRecord, OlderOptionHooks)
{
    std::vector<BYTE> record(9000, 0);
    record[8468] = 1;
    auto first = NewLangmuir();
    // Switched on beforehand, so that the checks below show the import turning both off and not
    // merely leaving the defaults.
    first->m_wIsothermPlot = 1;
    first->m_plot.SelectFlag(4) = 1;
    first->ImportLegacyOptions(CEditReportType::LEGACY_VQT, record.data(), record.size());
    EXPECT_EQ(first->m_wTable, 1);
    EXPECT_EQ(first->m_wLangmuirPlot, 1);
    EXPECT_EQ(first->m_plot.SelectFlag(2), 1);
    EXPECT_EQ(first->m_plot.SelectFlag(4), 0);
    EXPECT_EQ(first->m_wIsothermPlot, 0);
    EXPECT_EQ(first->GetFitHigh(), 1000.0);
    EXPECT_EQ(first->m_data.AxisLimits(1).x, 1000.0);

    std::vector<BYTE> sm(120, 0);
    sm[88] = 1;
    sm[90] = 0;
    const float x0 = 10.0f;
    const float x1 = 500.0f;
    // The limits are stored in single precision at offsets 92 and 96. Both 10 and 500 are exact as
    // floats, so they can be compared for equality after widening to double.
    std::memcpy(&sm[92], &x0, 4);
    std::memcpy(&sm[96], &x1, 4);
    auto second = NewLangmuir();
    second->ImportLegacyOptions(CEditReportType::LEGACY_SM, sm.data(), sm.size());
    EXPECT_EQ(second->m_wTable, 1);
    // The Langmuir plot is on by default, so this 0 can only have come from the import.
    EXPECT_EQ(second->m_wLangmuirPlot, 0);
    EXPECT_EQ(second->m_plot.SelectFlag(2), 0);
    EXPECT_EQ(second->m_plot.AxisLimits(0).x, 10.0);
    EXPECT_EQ(second->m_plot.AxisLimits(1).x, 500.0);
    EXPECT_EQ(second->m_plot.SelectFlag(3), 1);
    // Too short a record changes nothing.
    auto third = NewLangmuir();
    // The default is 1, so the 0 would be lost if a short record were imported or made the
    // settings fall back to their defaults. The 80 bytes passed end before the options filled in
    // at offset 88.
    third->m_wTable = 0;
    third->ImportLegacyOptions(CEditReportType::LEGACY_SI, sm.data(), 80);
    EXPECT_EQ(third->m_wTable, 0);
}

TEST(LangmuirRecord, RegistryRowCreatesTheType)
{
    const halden::test::CReportCreatorsKept kept;
    ASSERT_TRUE(RegisterSurfaceReportTypes());
    ASSERT_NE(GetReportTypeCreator(RC_LANGMUIR), nullptr);
    auto created = GetReportTypeCreator(RC_LANGMUIR)(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR));
    EXPECT_NE(dynamic_cast<CLangmuir*>(created.get()), nullptr);
    // The type also has to be reachable through this interface, not only as its own class.
    EXPECT_NE(dynamic_cast<ILangmuirSurfaceArea*>(created.get()), nullptr);
}

// ---- printing ----------------------------------------------------------------------------------------------

std::vector<double> CurveNumbers(const CDataSetColumn* pColumn)
{
    // An absent column counts as empty, so a curve without data fails the comparison instead of
    // stopping the run.
    return pColumn != nullptr ? pColumn->GetNumbers() : std::vector<double>();
}

TEST(LangmuirPrint, IsothermStopsAtItsHighestPressure)
{
    const std::vector<double> p = {50.0, 100.0, 200.0};
    GADList list;
    GAD* pSet = NewSet(p, LangmuirOf(p));
    // Desorption rows after the highest pressure.
    pSet->GetPoints().Append(CPressureData(150.0, 150.0 / 760.0, 55.0, 0.0, 0));
    pSet->GetPoints().Append(CPressureData(80.0, 80.0 / 760.0, 40.0, 0.0, 0));
    list.Append(pSet);
    auto type = NewLangmuir();
    // Has to run first: FillIsothermCurve receives only an index and no data set, so it draws from
    // the results this call leaves in the type.
    ASSERT_TRUE(type->CalculateSample(*pSet));
    CReportModel model;
    CReportGraphData graph;
    graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, CStr(u"x"));
    graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, CStr(u"y"));
    CRSGraphCurveData& curve = type->AddDataSetCurves(model, graph, 0, CStr(u"Sample"), 1, 2, 1);
    type->FillIsothermCurve(curve, 0);
    EXPECT_EQ(CurveNumbers(curve.GetXDataSet()), p);
    ASSERT_NE(curve.GetSubCurve(), nullptr);
    const std::vector<double> fitted = CurveNumbers(curve.GetSubCurve()->GetYDataSet());
    ASSERT_EQ(fitted.size(), 3u);
    // The sub-curve carries the fitted isotherm. At 200 mmHg K p is 2, so the quantity is two
    // thirds of Vm, 66.67, which also shows that the lower rows stayed out of the fit.
    EXPECT_NEAR(fitted[2], LangmuirOf({200.0})[0], 1e-6);
}

TEST(LangmuirPrint, LangmuirCurveSplitsAtTheFitRangeAndCarriesTheLine)
{
    const std::vector<double> p = {40.0, 100.0, 150.0, 200.0, 201.0};
    SLangmuirSet data(p, LangmuirOf(p));
    auto type = NewLangmuir();
    // Both ends fall on data points and belong to the range, while 201 lies just outside it.
    type->SetFitRange(100.0, 200.0);
    ASSERT_TRUE(type->CalculateSample(data.Set()));
    CReportModel model;
    CReportGraphData graph;
    graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, CStr(u"x"));
    graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, CStr(u"y"));
    CRSGraphCurveData& curve = type->AddDataSetCurves(model, graph, 0, CStr(u"Sample"), 1, 2, 0);
    type->FillLangmuirCurve(curve, data.Set());
    // Fitted points go to the curve itself and the others to its sub-curve, so the two can be
    // drawn differently. On the isotherm plot the sub-curve holds the fitted quantities instead.
    EXPECT_EQ(CurveNumbers(curve.GetXDataSet()), (std::vector<double>{100.0, 150.0, 200.0}));
    EXPECT_EQ(CurveNumbers(curve.GetSubCurve()->GetXDataSet()), (std::vector<double>{40.0, 201.0}));
    ASSERT_NE(curve.GetFillBand(), nullptr);
    // The fitted line at 100 mmHg: 0.01 times 100 plus 1 is 2.
    EXPECT_NEAR(curve.GetFillBand()->Evaluate(100.0), 2.0, 1e-9);

    // The point table lists the fit range's points, in order.
    CReportTypeData& page = model.AddPage(CStr(u"Tables"));
    CReportDataItemBase* pItem = type->PrintTables(page, model, nullptr);
    const auto* pTable = dynamic_cast<const CReportTableData*>(pItem);
    ASSERT_NE(pTable, nullptr);
    ASSERT_NE(pTable->GetInfo(0), nullptr);
    EXPECT_EQ(pTable->GetInfo(0)->m_pColumn->GetNumbers(), (std::vector<double>{100.0, 150.0, 200.0}));
}

TEST(LangmuirPrint, TooFewPointsPrintsTheNote)
{
    GADList list;
    list.Append(NewSet({100.0}, {50.0}));
    auto type = NewLangmuir();
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Langmuir"));
    // Called without a pass before it. A data set that cannot be fitted yields a text item with
    // the message in place of a graph, so the page is not left empty.
    CReportDataItemBase* pItem = type->PrintReport(1, model, page, list, nullptr);
    const auto* pText = dynamic_cast<const CReportTextData*>(pItem);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetText(), CStr(CLangmuirReportType::IDS_TOO_FEW_POINTS));
}

TEST(LangmuirPrint, InteractiveTableRowsOrTheNoFitRow)
{
    auto type = NewLangmuir();
    CReportModel model;
    GADList one;
    one.Append(NewSet({100.0}, {50.0}));
    CReportParamTable noFit(nullptr, nullptr, CStr(u"Results"), 0, 450, model);
    // Works from the list it is given, without an earlier Calculate. The same object then fills
    // the second table, so this failure must leave nothing behind that affects the next call.
    type->AddResultRows(noFit, one);
    ASSERT_EQ(noFit.GetLabelColumn().GetTexts().size(), 1u);
    EXPECT_EQ(noFit.GetLabelColumn().GetTexts()[0], CStr(6066u));
    EXPECT_EQ(noFit.GetValueColumn().GetTexts()[0], CStr(CLangmuirReportType::IDS_TOO_FEW_POINTS));

    GADList good;
    good.Append(NewSet({50.0, 100.0, 200.0}, {33.333333, 50.0, 66.666667}));
    CReportParamTable rows(nullptr, nullptr, CStr(u"Results"), 0, 450, model);
    type->AddResultRows(rows, good);
    ASSERT_EQ(rows.GetLabelColumn().GetTexts().size(), 7u);
    EXPECT_EQ(rows.GetLabelColumn().GetTexts()[0], CStr(6101u));
    EXPECT_EQ(rows.GetLabelColumn().GetTexts()[6], CStr(6111u));
    // Searches within the text, because the cell may hold more than the number, which is the area
    // from the worked example.
    EXPECT_NE(rows.GetValueColumn().GetTexts()[0].ToUtf8().find("435.2578"), std::string::npos);
}

TEST(LangmuirPrint, SettingsListingOfTheDefaults)
{
    auto type = NewLangmuir();
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Options"));
    CReportDataItemBase* pItem = type->PrintOptions(page, model, nullptr, true);
    const auto* pTable = dynamic_cast<const CReportTableData*>(pItem);
    ASSERT_NE(pTable, nullptr);
    std::vector<std::string> labels;
    // Turned into UTF-8 strings so that a failing comparison prints readable labels.
    for (const CStr& t : pTable->GetInfo(0)->m_pColumn->GetTexts())
        labels.push_back(t.ToUtf8());
    // The full list of labels in order, with the blank ones counted as rows, so an added, dropped
    // or moved row fails.
    const std::vector<std::string> want = {
        CStr(8772u).ToUtf8(),  CStr(23955u).ToUtf8(), CStr(8778u).ToUtf8(), CStr(8776u).ToUtf8(),
        CStr(8777u).ToUtf8(),  " ",                   CStr(23956u).ToUtf8(), " ",
        CStr(23957u).ToUtf8(), " "};
    EXPECT_EQ(labels, want);
}

} // namespace
