// The point operations of a report run's data set: branches, selected
// points, the quantity at a pressure, the exclusion bits and the property
// lookup at the last adsorption point; and what a report type says from
// them when it gives no result (a sample without a mass, a missing branch,
// no point in its range).
#include "reports/framework/GAD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysiscond/PressureTable.h"
#include "numerics/Table2D.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"
#include "reports/model/ZVPoint.h"
#include "support/TestReportType.h"

using halden::test::CTestReportType;
using halden::test::STestReportTypeConfig;

namespace {

// Marks a row without a quantity. It differs from a negative quantity, which a selection can be
// asked to keep.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A sample whose report options hold BET (103, list position 0) and BJH
// desorption (107, position 1), and whose collected points the test fills.
class CPointSample : public IReportSample {
public:
    // m_Collected is built from the report list inside m_Options, so m_Options has to stay
    // declared before it: members are initialised in the order of their declaration, not in the
    // order written here.
    CPointSample() : m_Options(static_cast<CCoordSubset*>(nullptr), &Prototypes()), m_Collected(&m_Options.GetReportList())
    {
        m_Options.SetReportSample(this);
    }
    CReportOptionsBase* GetReportOptions() override { return &m_Options; }
    CFileSpec GetSampleFileSpec() const override { return CFileSpec(CStr(u"/data/s.SMP")); }
    CPressureTableBase* GetCollectedPoints() override { return &m_Collected; }
    // The set receives a copy of the rows, together with the branch counts and the mass as they
    // are now. A test therefore fills the sample first; rows changed in the sample later reach the
    // set only through another CopyPoints.
    WORD PrepareDataSet(GAD& dataSet) override
    {
        dataSet.CopyPoints(m_Collected);
        dataSet.SetBranchCount(0, m_nAdsorption);
        dataSet.SetBranchCount(1, m_nDesorption);
        dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, m_dMass);
        return 0;
    }
    double GetAnalysisTemperature() const override { return m_dTemperature; }
    const Table2D* GetPropertyTable() const override { return m_pTable; }

    // Row r: relative pressure p, quantity q, absolute pressure 760 p.
    void AddRow(double p, double q) { m_Collected.Append(CPressureData(760.0 * p, p, q, 0.0, 0)); }
    // The code has to be 103 or 107, the two types in the list, because the result of the search
    // is dereferenced directly.
    CReportType& Type(WORD code) { return *dynamic_cast<CReportType*>(m_Options.GetReportList().FindByCode(code)); }

    // Built once on first use and kept until the program ends, so the address handed to each
    // sample's options stays valid. The order of the two Add calls matters: it gives BET position
    // 0 and BJH position 1, and the tests use these positions as the exclusion bit numbers of a
    // row.
    static const ReportList& Prototypes()
    {
        static const ReportList* s_pList = [] {
            auto* pList = new ReportList();
            pList->SetOwning(1);
            STestReportTypeConfig bet;
            bet.nCode = 103;
            bet.nDataId = 311;
            pList->Add(new CTestReportType(bet));
            STestReportTypeConfig bjh;
            bjh.nCode = 107;
            bjh.nDataId = 316;
            pList->Add(new CTestReportType(bjh));
            return pList;
        }();
        return *s_pList;
    }

    CGasAdsReportOpt m_Options;
    CPressureTable m_Collected;
    // Rows of the adsorption branch, which come first in m_Collected, with the desorption rows
    // behind them. The two counts may add up to one more than the number of rows; the last
    // adsorption row then also serves as the first desorption row.
    WORD m_nAdsorption = 0;
    WORD m_nDesorption = 0;
    // With the default of zero the selections give the quantities undivided, and the tests that
    // set no mass expect the numbers passed to AddRow.
    double m_dMass = 0.0;
    double m_dTemperature = 77.35;
    const Table2D* m_pTable = nullptr;
};

// The set keeps hold of its sample and writes exclusions back into it, so the sample has to
// outlive the returned set.
std::unique_ptr<GAD> Prepared(CPointSample& sample)
{
    auto pSet = std::make_unique<GAD>(&sample);
    sample.PrepareDataSet(*pSet);
    return pSet;
}

// Turns a selection into plain pairs, so that one comparison covers the number of points, their
// order and both coordinates.
template <class Points>
std::vector<std::pair<double, double>> Pairs(const Points& points)
{
    std::vector<std::pair<double, double>> pairs;
    for (const CZVPoint& point : points)
        pairs.emplace_back(point.x, point.y);
    return pairs;
}

// Ten adsorption rows rising from 0.05 and five desorption rows falling, the
// first of them the last adsorption point's neighbour.
void FillIsotherm(CPointSample& sample)
{
    // Rows 0 to 9: pressures 0.05 to 0.95 with quantities 10 to 19.
    for (int i = 0; i < 10; ++i)
        sample.AddRow(0.05 + 0.1 * i, 10.0 + i);
    // Rows 10 to 14: pressures 0.85 down to 0.45 with quantities 17.5 down to 13.5, on a line
    // below the adsorption branch so that the branches cannot be confused.
    for (int i = 0; i < 5; ++i)
        sample.AddRow(0.85 - 0.1 * i, 17.5 - i);
    // The counts add up to the 15 rows, so here the branches share no row and desorption starts at
    // row 10.
    sample.m_nAdsorption = 10;
    sample.m_nDesorption = 5;
}

} // namespace

TEST(GADBranches, DesorptionStartsAfterOrOnTheLastAdsorptionRow)
{
    struct SCase {
        int rows;
        WORD desorptionStart;
        WORD desorptionEnd;
    };
    // The counts are 10 and 5 in both cases. With 15 rows desorption begins at 15 - 5 = 10, behind
    // the adsorption rows; with 14 it begins at 14 - 5 = 9, which is the last adsorption row.
    for (const SCase c : {SCase{15, 10, 15}, SCase{14, 9, 14}}) {
        CPointSample sample;
        for (int i = 0; i < c.rows; ++i)
            sample.AddRow(0.01 * (i + 1), 1.0);
        sample.m_nAdsorption = 10;
        sample.m_nDesorption = 5;
        auto pSet = Prepared(sample);
        EXPECT_EQ(pSet->BranchStart(true), 0) << c.rows;
        // An end is one past the branch's last row, so adsorption covers rows 0 to 9 even when
        // desorption starts on row 9.
        EXPECT_EQ(pSet->BranchEnd(true), 10) << c.rows;
        EXPECT_EQ(pSet->BranchStart(false), c.desorptionStart) << c.rows;
        EXPECT_EQ(pSet->BranchEnd(false), c.desorptionEnd) << c.rows;
    }
}

TEST(GADPoints, BJHDesorptionTakesBothBranchesAndBETTheAdsorptionBranch)
{
    CPointSample sample;
    FillIsotherm(sample);
    // Both ranges cover every relative pressure in the data, which leaves the choice of branches
    // as the only reason for the different counts, 15 and 10.
    sample.Type(103).GetPressureRange().Set(0.0, 1.0, 1);
    sample.Type(107).GetPressureRange().Set(0.0, 1.0, 1);
    auto pSet = Prepared(sample);
    GAD::PointTable points;
    pSet->GetPoints(points, 1, sample.Type(107));
    EXPECT_EQ(points.GetCount(), 15);
    // The same table is filled again: a selection replaces the earlier contents instead of adding
    // to them.
    pSet->GetPoints(points, 1, sample.Type(103));
    ASSERT_EQ(points.GetCount(), 10);
    EXPECT_DOUBLE_EQ(points[9].x, 0.95);
    EXPECT_DOUBLE_EQ(points[9].y, 19.0);
}

TEST(GADPoints, ExcludedNegativeAndNaNRowsAreLeftOutAndTheMassDivides)
{
    CPointSample sample;
    sample.AddRow(0.05, 4.0);
    sample.AddRow(0.10, -1.0);     // negative
    sample.AddRow(0.15, kNaN);     // no quantity
    sample.AddRow(0.20, 8.0);      // excluded from BET
    sample.AddRow(0.25, 10.0);
    sample.AddRow(0.40, 12.0);     // outside BET's range
    // The first argument is the type's position in the report list, not its code, so 0 excludes
    // row 3 from BET and leaves it in for BJH.
    sample.m_Collected.GetRow(3).SetAssigned(0, true);
    sample.m_nAdsorption = 6;
    sample.m_dMass = 2.0;
    // Both limits coincide with rows, and both rows are expected back: the range includes its
    // ends.
    sample.Type(103).GetPressureRange().Set(0.05, 0.25, 1);
    sample.Type(107).GetPressureRange().Set(0.0, 1.0, 1);
    auto pSet = Prepared(sample);
    GAD::PointTable points;
    pSet->GetPoints(points, 1, sample.Type(103));
    // Rows 0 and 4 remain, with 4 / 2 = 2 and 10 / 2 = 5 per gram.
    EXPECT_EQ(Pairs(points), (std::vector<std::pair<double, double>>{{0.05, 2.0}, {0.25, 5.0}}));
    // BJH has no bit set on row 3; x from the absolute pressures.
    pSet->GetPoints(points, 0, sample.Type(107));
    // Row 3 is back, as 760 * 0.20 = 152 with 8 / 2 = 4, and so is the row at 304, since BJH's
    // range reaches up to 1.
    EXPECT_EQ(Pairs(points),
              (std::vector<std::pair<double, double>>{{38.0, 2.0}, {152.0, 4.0}, {190.0, 5.0}, {304.0, 6.0}}));
    // Negative quantities stay when asked, NaN never; an absolute range
    // bounds the absolute pressures.
    pSet->SelectPoints(points, 1, 107, CPressureRange(0.0, 100.0, 0), GAD::BRANCH_ADSORPTION, false);
    // The range is in absolute pressure while x is asked for as relative pressure. The rows at 38
    // and 76 lie within 0 to 100 and appear as 0.05 and 0.10; the negative quantity is divided
    // too, -1 / 2 = -0.5.
    EXPECT_EQ(Pairs(points), (std::vector<std::pair<double, double>>{{0.05, 2.0}, {0.10, -0.5}}));
}

// The selections read the rows' values packed; every change of the points
// the data set is told of (the non-const points, SetPointFlags, CopyPoints)
// is read again, and the one-walk forms give what the single forms give.
TEST(GADPoints, SelectionsFollowEveryChangeAndTheOneWalkFormsAgree)
{
    CPointSample sample;
    FillIsotherm(sample);
    sample.m_dMass = 2.0;
    sample.Type(103).GetPressureRange().Set(0.1, 0.6, 1);
    auto pSet = Prepared(sample);
    // Runs every form of selection on the set as it stands, compares them with each other, and
    // returns the BET selection over relative pressure. The caller compares that with rows worked
    // out by hand, because forms that agree could still all hold old values.
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        GAD::PointTable rel;
        GAD::PointTable abs;
        pSet->GetPoints(rel, 1, sample.Type(103));
        pSet->GetPoints(abs, 0, sample.Type(103));
        std::vector<double> relative;
        std::vector<double> absolute;
        std::vector<double> quantity;
        // One walk fills three columns of equal length. They have to match the two separate
        // selections above, one over relative and one over absolute pressure.
        pSet->GetPointColumns(relative, absolute, quantity, sample.Type(103));
        std::vector<std::pair<double, double>> columns;
        for (std::size_t i = 0; i < quantity.size(); ++i)
            columns.emplace_back(relative[i], quantity[i]);
        EXPECT_EQ(columns, Pairs(rel));
        columns.clear();
        for (std::size_t i = 0; i < quantity.size(); ++i)
            columns.emplace_back(absolute[i], quantity[i]);
        EXPECT_EQ(columns, Pairs(abs));
        // The isotherm beside the selection: every row, as the table's own
        // BuildPointTable gives them.
        std::vector<double> selectedX;
        std::vector<double> selectedY;
        std::vector<double> isothermX;
        std::vector<double> isothermY;
        pSet->GetPointsAndIsotherm(selectedX, selectedY, isothermX, isothermY, 0, sample.Type(103));
        GAD::PointTable whole;
        pSet->GetPoints().BuildPointTable(whole, 0, pSet->GetProperty(GAD::PROP_SAMPLE_MASS));
        const auto zip = [](const std::vector<double>& x, const std::vector<double>& y) {
            std::vector<std::pair<double, double>> pairs;
            // Stops at the shorter column, so a difference in length is reported by the check
            // below and never read past the end.
            for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
                pairs.emplace_back(x[i], y[i]);
            EXPECT_EQ(x.size(), y.size());
            return pairs;
        };
        EXPECT_EQ(zip(isothermX, isothermY), Pairs(whole));
        EXPECT_EQ(zip(selectedX, selectedY), Pairs(abs));
        // The adsorption branch as columns, the exclusion flags beside.
        std::vector<double> x;
        std::vector<double> q;
        std::vector<BYTE> excluded;
        // Unlike the selections, this form keeps excluded rows and those outside the range. Hence
        // it is as long as the flags array, and a left-out point still appears here with its flag
        // set.
        pSet->GetAdsorptionColumns(103, 1, x, q, excluded);
        ShortArray flags;
        pSet->GetPointFlags(true, 103, flags);
        EXPECT_EQ(x.size(), flags.GetCount());
        for (std::size_t t = 0; t < x.size() && t < flags.GetCount(); ++t) {
            // Value 1 of a row is its relative pressure and value 3 its quantity before the
            // division by the mass.
            EXPECT_EQ(x[t], pSet->GetPoints().GetRow(static_cast<WORD>(t)).GetValue(1)) << t;
            EXPECT_EQ(q[t], pSet->GetPoints().GetRow(static_cast<WORD>(t)).GetValue(3) /
                                pSet->GetProperty(GAD::PROP_SAMPLE_MASS))
                << t;
            EXPECT_EQ(excluded[t], flags[static_cast<DWORD>(t)]) << t;
        }
        return Pairs(rel);
    };
    using Points = std::vector<std::pair<double, double>>;
    // Rows i of FillIsotherm (relative pressure 0.05 + 0.1 i) with their
    // quantities per gram.
    const auto rows = [](std::vector<int> indexes, std::vector<double> quantities) {
        // Lists are compared for exact equality, so the pressure repeats FillIsotherm's own
        // expression; a literal such as 0.35 might differ in the last bit.
        Points points;
        for (std::size_t k = 0; k < indexes.size(); ++k)
            points.emplace_back(0.05 + 0.1 * indexes[k], quantities[k]);
        return points;
    };
    // The range 0.1 to 0.6 takes in 0.15 to 0.55, rows 1 to 5, whose quantities 11 to 15 are
    // halved by the mass of 2.
    EXPECT_EQ(check("prepared"), rows({1, 2, 3, 4, 5}, {5.5, 6.0, 6.5, 7.0, 7.5}));
    // Calling the non-const GetPoints is what tells the set of a change, so the row has to be
    // fetched anew for each write. The new quantity comes out as 40 / 2 = 20.
    pSet->GetPoints().GetRow(2).GetValue(3) = 40.0;
    EXPECT_EQ(check("a quantity changed"), rows({1, 2, 3, 4, 5}, {5.5, 20.0, 6.5, 7.0, 7.5}));
    ShortArray change(10);
    for (DWORD i = 0; i < 10; ++i)
        change[i] = i == 3 ? 1 : 0;
    // The array holds one entry for each of the ten adsorption rows. Row 3, at 0.35, now drops out
    // of the BET selection.
    pSet->SetPointFlags(true, 103, change);
    EXPECT_EQ(check("a point left out"), rows({1, 2, 4, 5}, {5.5, 20.0, 7.0, 7.5}));
    // Only the relative pressure moves; the absolute one stays at 342. BET's range is relative, so
    // row 4 leaves the selection over absolute pressure as well.
    pSet->GetPoints().GetRow(4).GetValue(1) = 0.9;
    EXPECT_EQ(check("a pressure moved out of the range"), rows({1, 2, 5}, {5.5, 20.0, 7.5}));
    // The quantities per gram follow the mass.
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 4.0);
    // The rows are untouched, only the divisor is new: 11 / 4 = 2.75, 40 / 4 = 10 and 15 / 4 =
    // 3.75.
    EXPECT_EQ(check("the mass changed"), rows({1, 2, 5}, {2.75, 10.0, 3.75}));
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 2.0);
    sample.m_Collected.RemoveAll();
    sample.AddRow(0.3, 1.0);
    sample.m_nAdsorption = 1;
    pSet->CopyPoints(sample.m_Collected);
    // The set's adsorption count was 10 and has to be brought down to the single row copied. That
    // row gives 1.0 / 2 = 0.5.
    pSet->SetBranchCount(0, 1);
    EXPECT_EQ(check("copied again"), (Points{{0.3, 0.5}}));
}

#ifndef NDEBUG
// A row changed through a reference kept from before a selection is a change
// the data set was not told of: a build with checks stops on it rather than
// calculate from the old values.
TEST(GADPointsDeathTest, AChangeThroughAKeptRowStopsABuildWithChecks)
{
    CPointSample sample;
    FillIsotherm(sample);
    auto pSet = Prepared(sample);
    // Fetching the row tells the set of a possible change, but the selection that follows has
    // already taken in the values when the write below happens.
    CPressureData& kept = pSet->GetPoints().GetRow(3);
    GAD::PointTable points;
    pSet->GetPoints(points, 1, sample.Type(103));
    kept.GetValue(3) = 99.0;
    // Going through a const reference means that asking again cannot itself count as access for
    // writing.
    const GAD& set = *pSet;
    // The statement runs in a child process, so the test run goes on after it dies. The text is
    // matched against what the child writes to its error output and has to follow the wording of
    // the check in the data set.
    EXPECT_DEATH(set.GetPoints(points, 1, sample.Type(103)), "the points changed without the data set being told");
}
#endif

TEST(GADQuantityAtPressure, AnExactRowWinsWithoutInterpolating)
{
    CPointSample sample;
    // A curve that is not a straight line: interpolation would not give the
    // row's own value back if it were taken at an exact row.
    for (double p : {0.1, 0.2, 0.3, 0.4, 0.5})
        sample.AddRow(p, 100.0 * p * p + (p == 0.3 ? 5.0 : 0.0));
    sample.m_nAdsorption = 5;
    sample.m_dMass = 0.5;
    auto pSet = Prepared(sample);
    for (const bool bInterpolate : {true, false}) {
        // The pressure goes in as the one asked for and comes out as the one the quantity belongs
        // to. The quantity starts at a value that is no possible answer here.
        double p = 0.3;
        double q = -1.0;
        EXPECT_TRUE(pSet->GetQuantityAtPressure(p, q, 103, CPressureRange(0.0, 1.0, 1), GAD::BRANCH_ADSORPTION,
                                                bInterpolate));
        EXPECT_DOUBLE_EQ(p, 0.3);
        // The row holds 100 * 0.09 + 5 = 14, which is 28 per gram. The added 5 lifts it off the
        // curve through its neighbours.
        EXPECT_DOUBLE_EQ(q, (9.0 + 5.0) / 0.5);
    }
}

TEST(GADQuantityAtPressure, InterpolatesInsideAndRefusesOutsideThePoints)
{
    CPointSample sample;
    // A straight line: the smooth curve through it is the line itself.
    for (double p : {0.1, 0.2, 0.3, 0.4, 0.5})
        sample.AddRow(p, 2.0 * p);
    sample.m_nAdsorption = 5;
    auto pSet = Prepared(sample);
    double p = 0.25;
    double q = -1.0;
    EXPECT_TRUE(pSet->GetQuantityAtPressure(p, q, 103, CPressureRange(0.0, 1.0, 1), GAD::BRANCH_ADSORPTION, true));
    EXPECT_DOUBLE_EQ(p, 0.25);
    EXPECT_NEAR(q, 0.5, 1e-12);
    // Both pressures lie inside the range 0 to 1 but beyond the points, which run from 0.1 to 0.5.
    // The curve is not extended, and the outputs keep what the caller put in.
    for (double outside : {0.05, 0.55}) {
        p = outside;
        q = -7.0;
        EXPECT_FALSE(pSet->GetQuantityAtPressure(p, q, 103, CPressureRange(0.0, 1.0, 1), GAD::BRANCH_ADSORPTION,
                                                 true));
        EXPECT_EQ(p, outside);
        EXPECT_EQ(q, -7.0);
    }
    // Not interpolating: the nearest row, whose pressure is reported.
    p = 0.26;
    // 0.26 is 0.04 away from the row at 0.3 and 0.06 from the one at 0.2, so the former answers
    // with its own pressure and quantity.
    EXPECT_TRUE(pSet->GetQuantityAtPressure(p, q, 103, CPressureRange(0.0, 1.0, 1), GAD::BRANCH_ADSORPTION, false));
    EXPECT_DOUBLE_EQ(p, 0.3);
    EXPECT_DOUBLE_EQ(q, 0.6);
}

TEST(GADQuantityAtPressure, AFallingDesorptionBranchInterpolatesToo)
{
    CPointSample sample;
    FillIsotherm(sample);
    auto pSet = Prepared(sample);
    // Desorption rows 0.85 (17.5) down to 0.45 (13.5): a line of slope 10.
    double p = 0.6;
    double q = 0.0;
    // 0.6 lies halfway between the rows 0.65 (15.5) and 0.55 (14.5), which gives 15.0. The
    // pressures fall along this branch, so the curve must not depend on rising ones.
    EXPECT_TRUE(pSet->GetQuantityAtPressure(p, q, 107, CPressureRange(0.0, 1.0, 1), GAD::BRANCH_DESORPTION, true));
    EXPECT_NEAR(q, 15.0, 1e-12);
}

TEST(GADQuantityAtPressure, NothingToAnswerLeavesTheOutputs)
{
    CPointSample sample;
    sample.AddRow(0.2, 3.0);
    // This row counts in the branch but cannot be used, which leaves a single point although the
    // branch count is 2.
    sample.AddRow(0.3, kNaN);
    sample.m_nAdsorption = 2;
    auto pSet = Prepared(sample);
    double p = 0.25;
    double q = -3.0;
    // One usable point: no curve.
    EXPECT_FALSE(pSet->GetQuantityAtPressure(p, q, 103, CPressureRange(0.0, 1.0, 1), GAD::BRANCH_ADSORPTION, true));
    EXPECT_EQ(p, 0.25);
    EXPECT_EQ(q, -3.0);
    // No point in the range at all, nearest or interpolated.
    for (const bool bInterpolate : {true, false}) {
        // The rows lie at 0.2 and 0.3, both below this range, so even the nearest-row form has
        // nothing to choose from.
        EXPECT_FALSE(pSet->GetQuantityAtPressure(p, q, 103, CPressureRange(0.5, 0.9, 1), GAD::BRANCH_ADSORPTION,
                                                 bInterpolate));
        EXPECT_EQ(p, 0.25);
        EXPECT_EQ(q, -3.0);
    }
}

TEST(GADQuantityAtPressure, ARangeWithoutWidthTakesTheTypesOwnRange)
{
    CPointSample sample;
    for (double p : {0.1, 0.2, 0.3, 0.4, 0.5})
        sample.AddRow(p, 10.0 * p);
    sample.m_nAdsorption = 5;
    sample.Type(103).GetPressureRange().Set(0.35, 0.6, 1);
    auto pSet = Prepared(sample);
    // One range has equal limits and the other reversed ones; neither spans anything, so the
    // type's range, 0.35 to 0.6, applies in both cases. Taken literally, the first would have
    // answered with the row at 0.5.
    for (const CPressureRange& given : {CPressureRange(0.5, 0.5, 1), CPressureRange(0.9, 0.1, 1)}) {
        double p = 0.1;
        double q = 0.0;
        // Row 0.1 lies outside the type's range: the nearest inside is 0.4.
        EXPECT_TRUE(pSet->GetQuantityAtPressure(p, q, 103, given, GAD::BRANCH_ADSORPTION, false));
        EXPECT_DOUBLE_EQ(p, 0.4);
        EXPECT_DOUBLE_EQ(q, 4.0);
    }
}

TEST(GADExclusions, PointFlagsReadAndWriteTheBranchHereAndInTheSample)
{
    CPointSample sample;
    FillIsotherm(sample);
    // Set before the data set is prepared, so the flag arrives there with the copied rows. Sample
    // row 11 is the branch's row 1 because desorption starts at row 10.
    sample.m_Collected.GetRow(11).SetAssigned(1, true);   // BJH, desorption row 1
    auto pSet = Prepared(sample);
    ShortArray flags;
    pSet->GetPointFlags(false, 107, flags);
    ASSERT_EQ(flags.GetCount(), 5u);
    EXPECT_EQ(std::vector<WORD>(&flags[0], &flags[0] + 5), (std::vector<WORD>{0, 1, 0, 0, 0}));
    // The array is resized to the branch asked for, from 5 entries to 10.
    pSet->GetPointFlags(true, 107, flags);
    EXPECT_EQ(flags.GetCount(), 10u);

    ShortArray change(5);
    for (DWORD i = 0; i < 5; ++i)
        change[i] = i == 3 ? 1 : 0;
    // Writing replaces the flags of the whole branch: entry 1 is 0, which clears row 11, and entry
    // 3 marks row 10 + 3 = 13. The loop below checks this in both the set and the sample, and that
    // BET's bit stays untouched.
    pSet->SetPointFlags(false, 107, change);
    for (WORD r = 0; r < 15; ++r) {
        const bool bExpected = r == 13;
        EXPECT_EQ(pSet->GetPoints().GetRow(r).IsAssigned(1), bExpected) << r;
        EXPECT_EQ(sample.m_Collected.GetRow(r).IsAssigned(1), bExpected) << r;
        EXPECT_FALSE(sample.m_Collected.GetRow(r).IsAssigned(0)) << r;
    }

    // The data set's BET bits reach the sample.
    pSet->GetPoints().GetRow(2).SetAssigned(0, true);
    sample.m_Collected.GetRow(5).SetAssigned(0, true);
    // The copy overwrites the sample's bits and does not merge them: row 2 becomes excluded as in
    // the set, while row 5, marked only in the sample, is cleared.
    pSet->CopyExclusionsToSample(103);
    for (WORD r = 0; r < 15; ++r)
        EXPECT_EQ(sample.m_Collected.GetRow(r).IsAssigned(0), r == 2) << r;
}

TEST(GADLookup, ThePropertyTableAtTheLastAdsorptionPoint)
{
    CPointSample sample;
    double shift = 9.0;
    {
        auto pSet = Prepared(sample);
        // Without points the answer is 0, and the output is still written: it goes from 9 to 0.
        EXPECT_EQ(pSet->LookupAtLastAdsorptionPoint(&shift), 0.0);   // no points
        EXPECT_EQ(shift, 0.0);
    }
    sample.AddRow(0.1, 1.0);
    sample.AddRow(0.5, 2.0);   // 380 mmHg
    // Belongs to the desorption branch. It is the last row of all, so a lookup that ignored the
    // branch counts would use 228 mmHg instead of 380.
    sample.AddRow(0.3, 1.5);
    sample.m_nAdsorption = 2;
    sample.m_nDesorption = 1;
    Table2D table;
    table.m_Pressures = SDoubleArray(2);
    table.m_Pressures[0] = 0.0;
    table.m_Pressures[1] = 1000.0;
    table.m_Temperatures = SDoubleArray(2);
    table.m_Temperatures[0] = 70.0;
    table.m_Temperatures[1] = 80.0;
    // The first index follows the pressures and the second the temperatures, so 3 and 5 are the
    // values at 1000 mmHg for 70 and 80.
    table.m_Values = DoubleMatrix(2, 2);
    table.m_Values(0, 0) = 1.0;
    table.m_Values(0, 1) = 2.0;
    table.m_Values(1, 0) = 3.0;
    table.m_Values(1, 1) = 5.0;
    sample.m_pTable = &table;
    sample.m_dTemperature = 77.0;
    auto pSet = Prepared(sample);
    shift = 9.0;
    // Bilinear at (380, 77): the rows at T = 77 are 1.7 and 4.4.
    const double t = 0.7;
    const double expected = (1.0 + t * 1.0) * (1.0 - 0.38) + (3.0 + t * 2.0) * 0.38;
    // 1.7 * 0.62 + 4.4 * 0.38 = 2.726.
    EXPECT_NEAR(pSet->LookupAtLastAdsorptionPoint(&shift), expected, 1e-12);
    EXPECT_EQ(shift, 0.0);
    // The output is optional; null gives the same value.
    EXPECT_NEAR(pSet->LookupAtLastAdsorptionPoint(nullptr), expected, 1e-12);
}

TEST(GADList, CountsAndOwnsItsDataSets)
{
    CPointSample sample;
    GADList list;
    EXPECT_EQ(GetReportCount(list), 0);
    EXPECT_TRUE(list.Insert(new GAD(&sample), 0));
    EXPECT_TRUE(list.Append(new GAD(&sample)));
    // The list owns what it accepts. Position 5 is beyond its two entries, so the set is refused
    // and stays with the caller, who has to delete it.
    GAD* pRefused = new GAD(&sample);
    EXPECT_FALSE(list.Insert(pRefused, 5));
    delete pRefused;
    EXPECT_EQ(GetReportCount(list), 2);
    EXPECT_FALSE(list.Delete(2));
    EXPECT_TRUE(list.Delete(0));
    EXPECT_EQ(GetReportCount(list), 1);
    // The same function name also counts the types in a report list, here BET and BJH.
    EXPECT_EQ(GetReportCount(sample.m_Options.GetReportList()), 2);
}

// ---- what a report type says when it gives no result ------------------------------------------

namespace {

// A type whose pages hold no quantity of the sample (as the options report).
class CQuantityFreeType : public CTestReportType {
public:
    using CTestReportType::CTestReportType;
    // This answer exempts the type from the refusal for a zero mass.
    bool ReportsPerGram() const override { return false; }
};

std::vector<std::string> PageRows(const CReportType& type)
{
    std::vector<std::string> rows;
    for (const CStr& row : type.GetErrorList().GetPageRows())
        rows.push_back(row.ToUtf8());
    return rows;
}

} // namespace

TEST(ReportTypeReasons, AFailedCalculationWithoutAMessageSaysWhatTheDataLack)
{
    struct SCase {
        const char* what;
        WORD code;
        std::vector<std::pair<double, double>> adsorption;
        std::vector<std::pair<double, double>> desorption;
        const char* reason;
    };
    // The cases go from the coarsest lack to the finest: no points, a missing branch, then none,
    // one or several points in the range. The limits count as inside, so 0.1, 0.2 and 0.3 make
    // three points.
    const std::vector<SCase> cases = {
        {"no points", 103, {}, {}, "The sample has no isotherm points: BET Reports cannot be calculated."},
        {"adsorption only", 107, {{0.1, 10}, {0.2, 12}, {0.5, 15}}, {},
         "The sample's isotherm has no desorption branch: BET Reports cannot be calculated."},
        {"the turning point alone", 107, {{0.1, 10}, {0.2, 12}, {0.5, 15}}, {},
         "The sample's isotherm has no desorption branch: BET Reports cannot be calculated."},
        {"desorption only", 103, {}, {{0.9, 20}, {0.5, 15}, {0.2, 12}},
         "The sample's isotherm has no adsorption points: BET Reports cannot be calculated."},
        {"all above the range", 103, {{0.4, 14}, {0.6, 16}, {0.8, 18}}, {},
         "No point of the sample's isotherm lies in the report's relative pressure range, 0.0500 to 0.3000: "
         "BET Reports cannot be calculated."},
        {"one in the range", 103, {{0.1, 10}, {0.6, 16}, {0.8, 18}}, {},
         "Only one point of the sample's isotherm lies in the report's relative pressure range, 0.0500 to "
         "0.3000: too few for BET Reports."},
        {"three in the range", 103, {{0.1, 10}, {0.2, 12}, {0.3, 13}, {0.8, 18}}, {},
         "BET Reports could not be calculated from the 3 points of the sample's isotherm in the report's "
         "relative pressure range, 0.0500 to 0.3000."},
    };
    for (const SCase& c : cases) {
        CPointSample sample;
        sample.m_dMass = 0.5;
        for (const auto& [p, q] : c.adsorption)
            sample.AddRow(p, q);
        for (const auto& [p, q] : c.desorption)
            sample.AddRow(p, q);
        sample.m_nAdsorption = static_cast<WORD>(c.adsorption.size());
        sample.m_nDesorption = static_cast<WORD>(c.desorption.size());
        // The analysis counts the last adsorption point as the desorption
        // branch's first when it measured no desorption point.
        if (std::string(c.what) == "the turning point alone")
            sample.m_nDesorption = 1;
        sample.Type(c.code).GetPressureRange() = CPressureRange(0.05, 0.3, 1);
        GADList sets;
        // The list takes over the set, which is why the unique_ptr gives it up.
        sets.Append(Prepared(sample).release());
        STestReportTypeConfig config;
        // Only the code changes; the type keeps its configured name, so the texts say BET Reports
        // for 107 too.
        config.nCode = c.code;
        config.nCalculateResult = 0;
        CTestReportType type(config);
        EXPECT_EQ(type.Calculate(sets), 0) << c.what;
        EXPECT_EQ(PageRows(type), std::vector<std::string>{c.reason}) << c.what;
        // Asking for the reason directly has to give the same words as the error list.
        EXPECT_EQ(type.FailureReason(sets).ToUtf8(), c.reason) << c.what;

        // A type that said why keeps its own words alone; one that
        // calculated adds nothing.
        config.aMessages = {CStr(u"1050- the kind's own reason")};
        CTestReportType talking(config);
        EXPECT_EQ(talking.Calculate(sets), 0) << c.what;
        EXPECT_EQ(PageRows(talking), std::vector<std::string>{"1050- the kind's own reason"}) << c.what;
        config.aMessages.clear();
        // A result of 1 leaves the list empty even for the sample without points: the reason is
        // added because a calculation failed, not because the data look poor.
        config.nCalculateResult = 1;
        CTestReportType calculating(config);
        EXPECT_EQ(calculating.Calculate(sets), 1) << c.what;
        EXPECT_TRUE(calculating.GetErrorList().GetErrors().empty()) << c.what;
    }
}

TEST(ReportTypeReasons, ASampleWithoutAMassGetsNoCalculationPerGram)
{
    struct SCase {
        double mass;
        bool bPerGram;
        WORD result;
        bool bCalculated;
    };
    const char* const kNoMass = "The sample mass is zero (0.0000 g): no result per gram can be reported. Enter "
                                "the sample mass and report again.";
    // Of the four combinations only a zero mass with a per-gram type is refused; either one alone
    // still calculates.
    for (const SCase c : {SCase{0.0, true, 0, false}, SCase{0.0, false, 1, true}, SCase{0.5, true, 1, true},
                          SCase{0.5, false, 1, true}}) {
        const std::string what = std::to_string(c.mass) + (c.bPerGram ? " per gram" : " without quantities");
        CPointSample sample;
        FillIsotherm(sample);
        sample.m_dMass = c.mass;
        GADList sets;
        sets.Append(Prepared(sample).release());
        EXPECT_EQ(sets.GetAt(0)->HasSampleMass(), c.mass > 0.0) << what;
        std::unique_ptr<CTestReportType> pType =
            c.bPerGram ? std::make_unique<CTestReportType>() : std::make_unique<CQuantityFreeType>();
        EXPECT_EQ(pType->Calculate(sets), c.result) << what;
        // The value is 1 after a calculation with the one set and -1 after a refusal, so the mass
        // is checked before the type's own calculation begins.
        EXPECT_EQ(pType->m_nLastCount, c.bCalculated ? 1 : -1) << what;
        EXPECT_EQ(pType->WasRefusedForMass(), !c.bCalculated) << what;
        // The page of the run: the type's own, or the message alone.
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"p"));
        auto* pTable = dynamic_cast<CReportTableData*>(pType->PrintPage(0, model, page, sets, nullptr));
        ASSERT_NE(pTable, nullptr) << what;
        ASSERT_EQ(pTable->GetInfoCount(), 1u) << what;
        const CDataSetColumn& column = *pTable->GetInfo(0)->m_pColumn;
        if (c.bCalculated) {
            EXPECT_EQ(column.GetText(1).ToUtf8(), "/data/s.SMP") << what;   // the default page
            EXPECT_TRUE(pType->GetErrorList().GetErrors().empty()) << what;
        } else {
            // A single entry shows that the message takes the place of the usual page contents and
            // is not added to them.
            ASSERT_EQ(column.GetCount(), 1u) << what;
            EXPECT_EQ(column.GetText(0).ToUtf8(), kNoMass) << what;
        }
    }
}

TEST(ReportTypeReasons, ABorrowedCalculationLeavesTheTypesMessagesForItsPage)
{
    STestReportTypeConfig config;
    config.nCalculateResult = 0;
    config.aMessages = {CStr(u"1050- the kind's own reason")};
    CTestReportType type(config);
    CPointSample sample;
    FillIsotherm(sample);
    sample.m_dMass = 0.5;
    GADList sets;
    sets.Append(Prepared(sample).release());
    EXPECT_EQ(type.Calculate(sets), 0);
    // The summary borrows the result with the type's messages switched off.
    type.SetErrorReporting(false);
    // With reporting off, this failure must neither empty the list nor add to it: the page
    // afterwards still shows exactly the one row of the first calculation.
    EXPECT_EQ(type.Calculate(sets), 0);
    type.SetErrorReporting(true);
    EXPECT_EQ(PageRows(type), std::vector<std::string>{"1050- the kind's own reason"});
    // The type's own next calculation starts a new list.
    EXPECT_EQ(type.Calculate(sets), 0);
    // One row and not two, since the list is emptied before the same message is added again.
    EXPECT_EQ(PageRows(type), std::vector<std::string>{"1050- the kind's own reason"});
}
