// The MP-method report type: the 0.2 Å boundaries, the chain of steepest
// ascent and the area and volume arrays (recomputed by an independent numpy
// script, mp_reference.py), the table overrun, the calculation pass, the
// sub-report titles, the summary values, the record in its older versions
// and the import of "SM" records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/mesopore/MPMethodReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "support/SurfaceAreaTestSupport.h"
#include "reports/mesopore/MesoporeReportTypes.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"

namespace {

// Checks the MP-method report type from its bare arithmetic up to its printed pages. The
// calculation tests feed thickness and quantity points straight in. The pass and print tests build
// a data set from relative pressures, set the pressure range, run DoPlotReport and only then read
// the result, the summary values or the printed tables, because these depend on that pass. The
// record tests compare written bytes, so any setting that is lost or altered on the way shows up.
// They also share the summary markers, which live outside the report type and are therefore reset
// around the tests that read them.
std::unique_ptr<CMPMethod> NewMP()
{
    return std::make_unique<CMPMethod>(nullptr, CFileSpec(), 3, *FindReportKind(RC_MP));
}

std::string Written(CDataContainer& c)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    // A failed write is reported here without stopping the test, so the caller still receives
    // whatever bytes were produced.
    EXPECT_NE(c.Write(os), 0);
    return os.str();
}

bool ReadInto(CDataContainer& c, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return c.Read(is) != 0;
}

std::vector<CStr> Errors(const CReportType& type) { return type.GetErrorList().GetErrors(); }

bool HasText(const CReportType& type, const CStr& text)
{
    for (const CStr& s : Errors(type))
        if (s == text)
            return true;
    return false;
}

// A data set of relative pressures and quantities per gram, D of N2.
GAD* NewSet(const std::vector<double>& x, const std::vector<double>& q, IReportSample* pSample = nullptr)
{
    auto* pSet = new GAD(pSample);
    // Each point needs both pressures: the absolute one is the relative one times a saturation
    // pressure of 760, so x = 0.5 is stored as 380.
    for (std::size_t k = 0; k < x.size(); ++k)
        pSet->GetPoints().Append(CPressureData(x[k] * 760.0, x[k], q[k], 0.0, 0));
    // All points are counted in branch 0, so the order of x must be that of an adsorption run.
    pSet->SetBranchCount(0, static_cast<WORD>(x.size()));
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    // The factor from gas quantity to liquid volume. The calculation multiplies every slope of the
    // t-plot by it, so a data set without it would give no areas.
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    return pSet;
}

// The relative pressure of a Harkins-Jura thickness (default constants).
double PressureOf(double t) { return std::pow(10.0, 0.034 - 13.99 / (t * t)); }

} // namespace

// ---- boundaries ----

TEST(MPCalc, BoundariesOnTheGrid)
{
    std::vector<double> t;
    unsigned entries = 0;
    ASSERT_TRUE(CMPMethodReportType::MakeBoundaries(3.5, 10.0, t, entries));
    // The count is the whole steps in (tlast - t1) / 0.2 plus three: 6.5 / 0.2 = 32.5 gives 32,
    // and 32 + 3 = 35. The entries are 0, then 3.5, then the multiples of 0.2 from 3.6 to 10.0,
    // which is 3.6 + 32 * 0.2.
    EXPECT_EQ(entries, 35u);
    ASSERT_EQ(t.size(), 35u);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_EQ(t[1], 3.5);
    EXPECT_NEAR(t[2], 3.6, 1e-12);
    EXPECT_NEAR(t[3], 3.8, 1e-12);
    EXPECT_NEAR(t[34], 10.0, 1e-9);

    // tlast below the first boundary: t0 and t1 alone.
    ASSERT_TRUE(CMPMethodReportType::MakeBoundaries(3.5, 3.55, t, entries));
    EXPECT_EQ(t.size(), 2u);

    // t1 on the grid: the first boundary is one step up, not a hair above.
    ASSERT_TRUE(CMPMethodReportType::MakeBoundaries(0.6, 1.6, t, entries));
    ASSERT_GE(t.size(), 3u);
    EXPECT_NEAR(t[2], 0.8, 1e-12);
    EXPECT_NEAR(t.back(), 1.6, 1e-9);
    // The loop starts at t1, since the step from 0 to t1 is not part of the grid. A gap of 0.1 or
    // less here would mean a doubled boundary.
    for (std::size_t k = 1; k + 1 < t.size(); ++k)
        EXPECT_GT(t[k + 1] - t[k], 0.1) << k;

    // 200 / 0.2 + 3 = 1003 entries are too many for the table. The call fails but still delivers
    // the count, which the overrun message prints.
    EXPECT_FALSE(CMPMethodReportType::MakeBoundaries(3.5, 203.5, t, entries));
    EXPECT_EQ(entries, 1003u);
}

TEST(MPCalc, TableOverrunMessages)
{
    auto type = NewMP();
    // Two points are enough for the overrun, because the table's size depends on the first and
    // last thickness of the chain and not on the number of points. A null result stands for this
    // failure, while an empty chain returns a result with n = 0.
    EXPECT_EQ(type->CalculateFromThicknesses({{3.5, 10.0}, {203.5, 20.0}}, 0.0015468), nullptr);
    const std::vector<CStr> errors = Errors(*type);
    // The three lines are looked up from the end of the list, so earlier entries do not disturb
    // the test. The size check keeps the subtractions below from wrapping around.
    ASSERT_GE(errors.size(), 3u);
    EXPECT_EQ(errors[errors.size() - 3], CStr(u"1093- MP internal table overrun!"));
    EXPECT_EQ(errors[errors.size() - 2], CStr(u"      first intvl= 3.50000, last intvl=203.500"));
    EXPECT_EQ(errors[errors.size() - 1], CStr(u"      (last-first)/0.2 = 1003 entries needed."));
    EXPECT_TRUE(type->HasErrorPage());
}

TEST(MPCalc, AStraightLineThroughTheOriginVisitsEveryPoint)
{
    auto type = NewMP();
    std::vector<CZVPoint> points;
    // With q = 5t the slope from any point to any later one is 5, so every choice of the next
    // chain point is a tie. The chain must still run to the last point.
    for (double t : {3.5, 3.6, 3.8, 4.0, 4.2, 4.4, 4.6})
        points.emplace_back(t, 5.0 * t);
    auto r = type->CalculateFromThicknesses(points, 0.0015468);
    ASSERT_NE(r, nullptr);
    // n counts the boundaries, not the points: 0, 3.5, 3.6, 3.8, 4.0, 4.2, 4.4 and 4.6 make 8,
    // which enclose c = 7 intervals.
    EXPECT_EQ(r->n, 8);
    EXPECT_EQ(r->c, 7);
    // An interval's area comes from the drop in slope across it. A line of constant slope has no
    // drop, so every area is 0 apart from rounding.
    for (int k = 0; k < r->c; ++k)
        EXPECT_NEAR(r->A(1, k), 0.0, 1e-9) << k;
    // The first slope becomes an area as 1e4 * D * slope, here 10000 * 0.0015468 * 5 = 77.34.
    EXPECT_NEAR(r->dS0, 1e4 * 0.0015468 * 5.0, 1e-9);
    EXPECT_NEAR(r->dSmallest, 3.5, 1e-12);
    EXPECT_NEAR(r->dLargest, 4.6, 1e-9);

    // No density: no area, and a mean hydraulic radius of 0.
    auto zero = type->CalculateFromThicknesses(points, 0.0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->dTotalArea, 0.0);
    EXPECT_EQ(zero->dMeanHydraulicRadius, 0.0);
}

TEST(MPCalc, ALongChainGivesTheResultsOfTheSameCurveInFewerPoints)
{
    // A concave t-plot (every point on the chain) of 6,000 points against
    // the same curve in 2,000: the quantities at the boundaries come from
    // the whole chain either way, up to its last point.
    auto curve = [](int n) {
        std::vector<CZVPoint> points;
        for (int i = 0; i < n; ++i) {
            // The product 6.5 * i is formed first and is a double, so the division is not an
            // integer one. Both curves start at 3.5 and end at 10.0 whatever n is, which gives
            // them the same boundaries and lets the columns be compared entry by entry.
            const double t = 3.5 + 6.5 * i / (n - 1);
            points.emplace_back(t, 120.0 * (1.0 - std::exp(-t / 6.0)));
        }
        return points;
    };
    auto type = NewMP();
    auto few = type->CalculateFromThicknesses(curve(2000), 0.0015468);
    auto many = type->CalculateFromThicknesses(curve(6000), 0.0015468);
    ASSERT_NE(few, nullptr);
    ASSERT_NE(many, nullptr);
    // This must hold before the loops below, which index both results with the same k.
    ASSERT_EQ(many->c, few->c);
    ASSERT_GT(few->c, 20);
    // Every column (areas, volumes, their derivatives, the boundaries), to
    // 1e-6 of its largest value.
    for (int column = 1; column <= 8; ++column) {
        // The tolerance is taken from the column's largest value because single entries can lie
        // close to 0, where a relative comparison would fail on rounding alone.
        double largest = 0.0;
        for (int k = 0; k < few->c; ++k)
            largest = std::max(largest, std::fabs(few->A(column, k)));
        for (int k = 0; k < few->c; ++k)
            EXPECT_NEAR(many->A(column, k), few->A(column, k), 1e-6 * largest) << "column " << column << ", " << k;
    }
    EXPECT_NEAR(many->dTotalArea, few->dTotalArea, 1e-6 * few->dTotalArea);
    EXPECT_NEAR(many->dTotalVolume, few->dTotalVolume, 1e-6 * few->dTotalVolume);
}

TEST(MPCalc, PointsWithoutThicknessAndFallingPointsGiveNoChain)
{
    auto type = NewMP();
    // A point at t = 0 would give an infinite slope from the origin.
    auto r = type->CalculateFromThicknesses({{0.0, 5.0}, {-1.0, 3.0}, {3.5, 10.0}, {4.0, 11.0}}, 1.0);
    ASSERT_NE(r, nullptr);
    // The points at 0 and -1 are left out before the chain starts, so it begins at 3.5 with the
    // slope 10 / 3.5 from the origin.
    EXPECT_EQ(r->dSmallest, 3.5);
    // Both points lie below the origin, so no slope from it rises and the chain stays empty. The
    // call still returns a result, and callers have to look at n as well as at the pointer.
    auto none = type->CalculateFromThicknesses({{3.5, -1.0}, {4.0, -2.0}}, 1.0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->n, 0);
}

TEST(MPCalc, ConcaveIsothermAgainstAnIndependentComputation)
{
    std::vector<CZVPoint> points;
    for (double t : {3.5, 3.6, 3.8, 4.0, 4.1, 4.2, 4.4, 4.6, 4.8, 5.0, 5.2, 5.4, 5.6, 5.8, 6.0}) {
        double q = 60.0 * (1.0 - std::exp(-t / 2.5));
        // Comparing doubles for equality works here because t is copied from the same literal. The
        // dip lowers q at 4.1 from about 48.36 to 47.86, just under the 47.89 at 4.0, so the chain
        // goes from 4.0 straight to 4.2.
        if (t == 4.1)
            q -= 0.5;   // below the chain
        points.emplace_back(t, q);
    }
    const double d = 0.0015468;
    auto type = NewMP();
    auto r = type->CalculateFromThicknesses(points, d);
    ASSERT_NE(r, nullptr);

    const std::filesystem::path input = halden::test::FreshFolder() / "cases.txt";
    {
        std::ofstream os(input);
        // Seventeen significant digits bring a double back unchanged, so the script computes from
        // exactly the same points and the tolerance of 1e-9 measures the arithmetic alone.
        os.precision(17);
        // One case per line: its name, the density factor, then pairs of thickness and quantity.
        os << "concave " << d;
        for (const CZVPoint& p : points)
            os << ' ' << p.x << ' ' << p.y;
        os << '\n';
    }
    // Without the variable the script is looked for relative to the working directory, which must
    // then be the folder that holds tests.
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source ? source : "tests") + "/reports/mesopore/mp_reference.py";
    int status = -1;
    const std::string out =
        halden::test::RunTool("/usr/bin/python3 '" + script + "' '" + input.string() + "'", &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream is(out);
    std::string name;
    int c = 0;
    double s0, area, volume, radius;
    // The script answers with the name, the number of intervals and four totals, followed by the
    // eight arrays one after another with c values each. The loops below must read in that order.
    ASSERT_TRUE(is >> name >> c >> s0 >> area >> volume >> radius) << out;
    EXPECT_EQ(name, "concave");
    // The script's c bounds the reads from the result's arrays below, so a mismatch has to end the
    // test here.
    ASSERT_EQ(r->c, c);
    auto near = [](double a, double b, const std::string& what) {
        // The tolerance is relative for values above 1 and absolute below, so entries at or near 0
        // can still match.
        EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::abs(b))) << what;
    };
    near(r->dS0, s0, "S0");
    near(r->dTotalArea, area, "area");
    near(r->dTotalVolume, volume, "volume");
    near(r->dMeanHydraulicRadius, radius, "radius");
    for (int a = 1; a <= 8; ++a)
        for (int k = 0; k < c; ++k) {
            double v = 0.0;
            ASSERT_TRUE(is >> v) << a << ' ' << k;
            near(r->A(a, k), v, "A" + std::to_string(a) + "(" + std::to_string(k) + ")");
        }
    // The chain skipped the dip: the areas rise.
    EXPECT_GT(r->dTotalArea, 0.0);
    EXPECT_GT(r->A(2, c - 1), r->A(2, 1));
}

// ---- calculation pass ----

TEST(MPPass, TheSampleOfHarkinsJuraPointsAndTheSummaryValues)
{
    std::vector<double> x;
    std::vector<double> q;
    for (double t : {3.5, 3.6, 3.8, 4.0, 4.2, 4.4, 4.6, 4.8, 5.0}) {
        // The inverse of the thickness equation gives the pressure that the type turns back into
        // t: 3.5 becomes about 0.078 and 5.0 about 0.298. The expected boundaries can thus be
        // stated as thicknesses.
        x.push_back(PressureOf(t));
        q.push_back(60.0 * (1.0 - std::exp(-t / 2.5)));
    }
    auto type = NewMP();
    // Without a result every summary value is 0.
    EXPECT_EQ(type->GetTotalSurfaceArea().GetValue(), 0.0);
    EXPECT_EQ(type->GetMeanHydraulicRadius().GetValue(), 0.0);
    // The full range keeps every point in the calculation, whatever limits the type starts with.
    type->GetPressureRange().Set(0.0, 1.0, 1);
    GADList list;
    ASSERT_TRUE(list.Append(NewSet(x, q)));
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    const SMPResult* r = type->GetResult(0);
    ASSERT_NE(r, nullptr);
    // Boundaries 0, 3.5, 3.6, 3.8 ... 5.0.
    EXPECT_EQ(r->c, 9);
    EXPECT_FALSE(type->HasErrorPage());
    // The thickness has gone through a power and a logarithm, so it returns only approximately.
    // The totals below are handed on from the result unchanged and can be compared exactly.
    EXPECT_NEAR(type->GetSmallestThickness().GetValue(), 3.5, 1e-6);
    EXPECT_NEAR(type->GetLargestThickness().GetValue(), 5.0, 1e-6);
    EXPECT_EQ(type->GetTotalSurfaceArea().GetValue(), r->dTotalArea);
    EXPECT_EQ(type->GetTotalPoreVolume().GetValue(), r->dTotalVolume);
    EXPECT_EQ(type->GetMeanHydraulicRadius().GetValue(), r->dMeanHydraulicRadius);
    EXPECT_GT(r->dTotalArea, 0.0);
}

TEST(MPPass, ShortChainsAndTooFewPointsFail)
{
    const CStr noResult(7416u);
    {
        // tlast = 3.55 lies below the first boundary 3.6: n = 2, one
        // interval; the pass accepts it (its printing shows 7416).
        auto type = NewMP();
        type->GetPressureRange().Set(0.0, 1.0, 1);
        GADList list;
        ASSERT_TRUE(list.Append(NewSet({PressureOf(3.5), PressureOf(3.55)}, {10.0, 10.1})));
        EXPECT_EQ(type->DoPlotReport(list, 1), 1);
        ASSERT_NE(type->GetResult(0), nullptr);
        EXPECT_EQ(type->GetResult(0)->n, 2);
        EXPECT_EQ(type->GetResult(0)->c, 1);
        EXPECT_FALSE(type->IsFailed(0));
    }
    {
        // Nothing adsorbed: an empty chain fails the data set.
        auto type = NewMP();
        type->GetPressureRange().Set(0.0, 1.0, 1);
        GADList list;
        ASSERT_TRUE(list.Append(NewSet({PressureOf(3.5), PressureOf(4.0)}, {0.0, 0.0})));
        // The pass still returns 1 for a data set that failed, so its return value alone does not
        // tell whether there is anything to print. IsFailed does.
        EXPECT_EQ(type->DoPlotReport(list, 1), 1);
        EXPECT_TRUE(type->IsFailed(0));
        EXPECT_TRUE(HasText(*type, noResult));
        // The failure adds an error page in front, which moves the tabular report from position 0
        // to position 1. Callers must go by the id and not by the position.
        EXPECT_EQ(type->GetSubReportCount(), 2);
        EXPECT_EQ(type->GetSubReportId(0), CMPMethodReportType::SUB_ERRORS);
        EXPECT_EQ(type->GetSubReportId(1), CMPMethodReportType::SUB_TABULAR);
    }
    {
        auto type = NewMP();
        GADList list;
        ASSERT_TRUE(list.Append(NewSet({0.2}, {10.0})));
        // A single point does not get as far as a result: the pass returns 0 and GetResult is
        // null, unlike the failed data set above.
        EXPECT_EQ(type->DoPlotReport(list, 1), 0);
        EXPECT_TRUE(HasText(*type, noResult));
        EXPECT_EQ(type->GetResult(0), nullptr);
    }
    {
        auto type = NewMP();
        GADList list;
        EXPECT_EQ(type->DoPlotReport(list, 0), 0);
    }
}

// ---- sub-reports ----

TEST(MPReport, TitlesCountAndOverlays)
{
    auto type = NewMP();
    EXPECT_EQ(type->GetSubReportCount(), 1);
    // Entry 0 enables the tabular report and entry i the plot at m_aPlots[i - 1]. Entries 0, 1 and
    // 3 are on, so positions 0, 1 and 2 carry the ids 0, 1 and 3, and position 2 shows
    // m_aPlots[2].
    type->m_aEnable = {1, 1, 0, 1, 0, 0};
    type->m_aPlots[2].m_nPlotKind = 2;
    EXPECT_EQ(type->GetSubReportCount(), 3);
    EXPECT_EQ(type->GetSubReportId(1), 1);
    EXPECT_EQ(type->GetSubReportId(2), 3);
    const CStr first = type->GetSubReportTitle(1);
    EXPECT_EQ(first, type->GetTitleOfKind(1));
    // Two plots of one kind: the second carries the number 1.
    EXPECT_EQ(type->GetSubReportTitle(2), CStr::Concat(first, CStr(u" 1")));
    EXPECT_FALSE(type->WantsAllDataSets());
    type->m_aPlots[0].m_nOverlay = static_cast<MPOverlayEnum>(MP_OVERLAY_SAMPLES);
    EXPECT_TRUE(type->WantsAllDataSets());
    // The overlay setting stays on the plot, but a disabled plot must not make the report ask for
    // every data set.
    type->m_aEnable[1] = 0;
    EXPECT_FALSE(type->WantsAllDataSets());
}

// ---- records ----

TEST(MPRecord, VersionThreeRoundTrips)
{
    auto type = NewMP();
    type->m_nEquation = Equation::HALSEY;
    *type->m_Halsey.Coefficient(0) = -4.5;
    type->m_aEnable = {1, 0, 1, 1, 0, 1};
    type->m_Columns.SetColumnKind(4, static_cast<MPColumnEnum>(6));
    type->m_aPlots[1].m_nPlotKind = 5;
    type->m_aPlots[1].m_nOverlay = static_cast<MPOverlayEnum>(MP_OVERLAY_IMPORTED);
    type->GetPressureRange().Set(0.01, 0.5, 1);
    const std::string bytes = Written(*type);
    // GetSize must agree with the bytes written, since MPOlderRecord uses the size of the pressure
    // range to find where the plots end.
    EXPECT_EQ(bytes.size(), type->GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 3);
    halden::test::OfferFuzzSeed("mp_v3", bytes);
    // Cleared before reading, so that the marker found set below can only come from the read.
    ResetSummaryMarkers();
    auto back = NewMP();
    ASSERT_TRUE(ReadInto(*back, bytes));
    EXPECT_EQ(Written(*back), bytes);
    EXPECT_TRUE(GetSummaryRecordFlag(ESummarySource::MP));
    EXPECT_EQ(back->m_aPlots[1].m_nPlotKind, 5);
    EXPECT_EQ(back->m_Columns.GetColumn(4).GetKindWord(), 6);
    auto copy = back->Clone(nullptr);
    EXPECT_EQ(Written(*copy), bytes);

    // Defaults: Harkins-Jura, the tabular report alone, plot kinds 2 to 5.
    auto fresh = NewMP();
    EXPECT_EQ(fresh->m_nEquation, Equation::HARKINS_JURA);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fresh->m_aPlots[static_cast<std::size_t>(i)].m_nPlotKind, i + 2);
    ResetSummaryMarkers();
}

namespace {

// An older record: the version-3 record up to the plots, then (version 2)
// the six kind words and the range.
std::string MPOlderRecord(CMPMethod& type, BYTE version, const std::array<WORD, 6>& kinds)
{
    // The pressure range is the last part of a version-3 record, so cutting off its size leaves
    // everything up to the plots. Anything added behind the range would break this cut.
    const std::string v3 = Written(type);
    std::string bytes = v3.substr(0, v3.size() - type.GetPressureRange().GetSize());
    bytes[0] = static_cast<char>(version);
    if (version == 2) {
        for (WORD w : kinds) {
            // The words are stored low byte first: 7 becomes the bytes 7 and 0.
            bytes.push_back(static_cast<char>(w & 0xFF));
            bytes.push_back(static_cast<char>(w >> 8));
        }
        bytes += Written(type.GetPressureRange());
    }
    return bytes;
}

} // namespace

TEST(MPRecord, OlderVersionsRepairKindsAndTakeTheRangeDefaults)
{
    auto source = NewMP();
    // Kinds 0 and 9 are not usable in a plot, so the older records carry values that the reader
    // has to replace.
    source->m_aPlots[0].m_nPlotKind = 0;
    source->m_aPlots[1].m_nPlotKind = 9;
    source->m_aEnable[5] = 0;
    source->GetPressureRange().Set(0.02, 0.4, 1);

    auto v2 = NewMP();
    // Set beforehand to show that reading a version-2 record clears the marker, where a version-3
    // record sets it.
    SetSummaryRecordFlag(ESummarySource::MP, true);
    ASSERT_TRUE(ReadInto(*v2, MPOlderRecord(*source, 2, {3, 0, 7, 0, 0, 0})));
    // Plot 0 takes its kind from the first word, one higher: 3 becomes 4. The second word is 0, so
    // plot 1 falls back to its default kind 3.
    EXPECT_EQ(v2->m_aPlots[0].m_nPlotKind, 4);
    EXPECT_EQ(v2->m_aPlots[1].m_nPlotKind, 3);
    EXPECT_EQ(v2->GetPressureRange().GetLow(), 0.02);
    EXPECT_FALSE(GetSummaryRecordFlag(ESummarySource::MP));

    auto v1 = NewMP();
    ASSERT_TRUE(ReadInto(*v1, MPOlderRecord(*source, 1, {})));
    // Version 1 has no kind words, so the unusable 0 gives way to the default of plot 0, and the
    // range, also absent, takes its defaults.
    EXPECT_EQ(v1->m_aPlots[0].m_nPlotKind, 2);
    CPressureRange defaults;
    defaults.SetDefaults();
    EXPECT_EQ(v1->GetPressureRange().GetLow(), defaults.GetLow());
    EXPECT_EQ(v1->GetPressureRange().GetHigh(), defaults.GetHigh());

    // A newer version is refused.
    std::string newer = Written(*source);
    newer[0] = 4;
    auto refused = NewMP();
    EXPECT_FALSE(ReadInto(*refused, newer));
    ResetSummaryMarkers();
}

TEST(MPImport, SMBlockWithSignedColumnBytes)
{
    std::vector<BYTE> record(400, 0);
    const std::size_t b = 298;
    record[b] = 0;
    const float c[3] = {-5.5f, 3.0f, 0.25f};
    for (int i = 0; i < 3; ++i)
        std::memcpy(record.data() + b + 1 + 4 * i, &c[i], 4);
    record[b + 13] = 1;
    record[b + 16] = 4;
    // Column kinds are signed bytes: 0xFF is widened as -1 to the word 0xFFFF. Read as unsigned it
    // would become 255.
    record[b + 17] = 0xFF;   // -1
    record[b + 18] = 6;
    record[b + 19] = 0;
    record[b + 20] = 1;      // plot 1 enabled
    record[b + 40] = 0;
    record[43] = 1;
    auto type = NewMP();
    type->ImportLegacyOptions(CEditReportType::LEGACY_SM, record.data(), record.size());
    EXPECT_EQ(type->m_nEquation, Equation::HALSEY);
    EXPECT_EQ(*type->m_Halsey.Coefficient(0), -5.5);
    EXPECT_EQ(type->m_aEnable[0], 1);
    EXPECT_EQ(type->m_aEnable[1], 1);
    EXPECT_EQ(type->m_aEnable[2], 0);
    EXPECT_EQ(type->m_aEnable[5], 1);
    EXPECT_EQ(type->m_Columns.GetColumn(0).GetKindWord(), 8);
    EXPECT_EQ(type->m_Columns.GetColumn(1).GetKindWord(), 9);
    EXPECT_EQ(type->m_Columns.GetColumn(2).GetKindWord(), 4);
    EXPECT_EQ(type->m_Columns.GetColumn(3).GetKindWord(), 0xFFFF);
    EXPECT_EQ(type->m_Columns.GetColumn(4).GetKindWord(), 6);
    // Written, the record reads back.
    auto back = NewMP();
    // The column kind 0xFFFF must not make the reader refuse the record.
    ASSERT_TRUE(ReadInto(*back, Written(*type)));

    // A short record changes nothing.
    auto untouched = NewMP();
    const std::string before = Written(*untouched);
    // At 397 bytes the record is refused as a whole. Comparing the written bytes shows that no
    // setting was taken over before the length was checked.
    untouched->ImportLegacyOptions(CEditReportType::LEGACY_SM, record.data(), 397);
    EXPECT_EQ(Written(*untouched), before);
}

TEST(MPRegistry, TheRowCreatesTheType)
{
    const halden::test::CReportCreatorsKept kept;
    ASSERT_TRUE(RegisterMesoporeReportTypes());
    auto created = CreateMPMethodReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_MP));
    ASSERT_NE(dynamic_cast<CMPMethod*>(created.get()), nullptr);
    EXPECT_EQ(created->GetKey(), CStr(u"MPMethodReportType"));
    EXPECT_EQ(created->GetTitle(), CStr(u"MP-Method Reports"));
    EXPECT_EQ(created->GetCode(), 318);
}

// ---- printing ----

namespace {

std::vector<std::string> DataSetColumnTexts(const CDataSetColumn* pColumn)
{
    std::vector<std::string> out;
    // A missing column gives an empty list, so the size checks in the tests fail cleanly before an
    // entry is accessed.
    if (pColumn != nullptr)
        for (const CStr& t : pColumn->GetTexts())
            out.push_back(t.ToUtf8());
    return out;
}

} // namespace

TEST(MPPrint, RangeCellsAndColumns)
{
    // Lengths print in the unit in force, so the ångström setting must stay alive until the last
    // cell has been formatted.
    const halden::test::CSmallLengthUnit angstrom(1);
    EXPECT_EQ(CMPMethodReportType::RangeCell(3.5, 3.6), CStr(u"3.500 -   3.600"));
    std::vector<double> x;
    std::vector<double> q;
    for (double t : {3.5, 3.6, 3.8, 4.0, 4.2, 4.4}) {
        x.push_back(PressureOf(t));
        q.push_back(60.0 * (1.0 - std::exp(-t / 2.5)));
    }
    auto type = NewMP();
    type->GetPressureRange().Set(0.0, 1.0, 1);
    GADList list;
    ASSERT_TRUE(list.Append(NewSet(x, q)));
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    const SMPResult* r = type->GetResult(0);
    ASSERT_NE(r, nullptr);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"MP"));
    const auto* pTable = dynamic_cast<const CReportTableData*>(type->PrintReport(0, model, page, list, nullptr));
    ASSERT_NE(pTable, nullptr);
    // Column 1 (kind 8): the c + 1 boundaries as ranges, the last one to 0.
    const std::vector<std::string> ranges = DataSetColumnTexts(pTable->GetInfo(0)->m_pColumn);
    // Six points from 3.5 to 4.4 give the boundaries 0, 3.5, 3.6, 3.8, 4.0, 4.2 and 4.4, so c = 6
    // and there are 7 range cells. The columns of values have one entry per interval and are a
    // cell shorter.
    ASSERT_EQ(ranges.size(), static_cast<std::size_t>(r->c) + 1);
    EXPECT_EQ(ranges[0], "0.000 -   3.500");
    EXPECT_EQ(ranges.back(), CMPMethodReportType::RangeCell(r->A(7, r->c - 1), 0.0).ToUtf8());
    EXPECT_EQ(type->m_Columns.GetColumn(2).GetCount(), r->c);
}

TEST(MPPrint, AChainShorterThanOneIntervalPrintsTheNote)
{
    auto type = NewMP();
    type->GetPressureRange().Set(0.0, 1.0, 1);
    type->m_aEnable = {1, 1, 0, 0, 0, 0};
    GADList list;
    ASSERT_TRUE(list.Append(NewSet({PressureOf(3.5), PressureOf(3.55)}, {10.0, 10.1})));
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    ASSERT_EQ(type->GetSubReportCount(), 2);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"MP"));
    const auto* pTable = dynamic_cast<const CReportTableData*>(type->PrintReport(0, model, page, list, nullptr));
    ASSERT_NE(pTable, nullptr);
    const std::vector<std::string> values = DataSetColumnTexts(pTable->GetInfo(1)->m_pColumn);
    ASSERT_EQ(values.size(), 2u);
    // The first row stays, and the note takes the place of the values in the second column.
    EXPECT_EQ(values[1], CStr(7416u).ToUtf8());
    const auto* pText = dynamic_cast<const CReportTextData*>(type->PrintReport(1, model, page, list, nullptr));
    ASSERT_NE(pText, nullptr);
    // A plot cannot be drawn from one interval, so this sub-report returns a text item where a
    // plot would otherwise stand.
    EXPECT_EQ(pText->GetText(), CStr(7416u));
}

TEST(MPPrint, SettingsListingNamesTheSubReportsAndColumns)
{
    auto type = NewMP();
    // Entry 2 enables m_aPlots[1], whose default kind is 3. That is why the name of plot kind 3 is
    // expected in the listing.
    type->m_aEnable = {1, 0, 1, 0, 0, 0};
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Options"));
    ASSERT_NE(type->PrintOptions(page, model, nullptr, true), nullptr);
    std::vector<std::string> labels;
    // The listing may be spread over several items, so the first column of every table on the page
    // is collected and the labels are searched without regard to their position.
    for (std::size_t i = 0; i < page.GetItemCount(); ++i)
        if (const auto* pTable = dynamic_cast<const CReportTableData*>(page.GetItem(i)))
            for (const std::string& t : DataSetColumnTexts(pTable->GetInfo(0)->m_pColumn))
                labels.push_back(t);
    EXPECT_NE(std::find(labels.begin(), labels.end(), CStr(7410u).ToUtf8()), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), CStr(8073u).ToUtf8()), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), CMPMethodReportType::PlotKindName(3).ToUtf8()), labels.end());
}
