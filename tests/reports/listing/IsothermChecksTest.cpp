// The isotherm report's data checks: each check's cases, the check table,
// whether it warns, and the shared value classes and saturation-pressure
// table operations the isotherm pieces rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "IsothermTestUtil.h"
#include "analysiscond/AnalysisCondValues.h"
#include "collecteddata/GasCollPoAndT.h"
#include "core/Format.h"
#include "core/HeatOfAdsorptionValues.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "support/TestSupport.h"

using namespace halden::test;

namespace {

// A check table on a page of its own.
struct SCheckTable {
    // The members are set up in the order they are declared, so the model comes first, the page is
    // a reference into it, and the table takes both. Swapping them would build the table on a page
    // that does not exist yet.
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"checks"));
    CReportParamTable table{&page, nullptr, CStr(u"Isotherm Reports"), 75, 775, model};

    const std::vector<CStr>& Labels() const { return table.GetLabelColumn().GetTexts(); }
    const std::vector<CStr>& Values() const { return table.GetValueColumn().GetTexts(); }
};

TEST(IsothermChecks, FreeSpaceRatio)
{
    // Each case runs on a fresh sample and table. With a first value of 10 the accepted band is 3
    // x 10 = 30 up to 3.4 x 10 = 34, both ends included: 29 falls below it and 34.5 above it. With
    // 0 and 0 neither comparison holds, so there is no problem.
    const struct {
        double first, second;
        bool problem;
        UINT result, note;
    } cases[] = {
        {10.0, 29.0, true, 9953, 9954},   // 3 x first > second
        {10.0, 30.0, false, 3220, 0},     // at the lower bound
        {10.0, 34.0, false, 3220, 0},     // at the upper bound
        {10.0, 34.5, true, 9955, 9956},   // second > 3.4 x first
        {0.0, 0.0, false, 3220, 0},       // mode 7 gives 0 and 0
    };
    for (const auto& c : cases) {
        CIsoSample sample;
        sample.m_dFirst = c.first;
        sample.m_dSecond = c.second;
        SCheckTable t;
        EXPECT_EQ(CheckFreeSpaceRatio(sample, &t.table), c.problem) << c.first << " " << c.second;
        ASSERT_EQ(t.Values().size(), 3u);
        EXPECT_EQ(t.Labels()[0], CStr(MakeFormat(CStr(u"%s:")) % CStr(8400u)));
        EXPECT_EQ(t.Values()[0], CStr(c.result));
        // A note of 0 in the case table means that the second value stays empty. The check still
        // fills its three rows, so the table keeps the same size whether or not there is a
        // problem.
        EXPECT_EQ(t.Values()[1], c.note != 0 ? CStr(c.note) : CStr());
    }
}

TEST(IsothermChecks, SaturationPressures)
{
    // The mean decides the spread cases: 760 and 760.01 average 760.005, so each is 0.005 away and
    // passes, while 760 and 760.1 are each 0.05 away and fail. For 700 and 800 the answer is 9958
    // and not 9957, which shows that both count as inside the table and only their distance of 50
    // from the mean is reported.
    const struct {
        std::vector<double> po;
        bool problem;
        UINT result;
    } cases[] = {
        {{}, false, 3220},
        {{760.0, 760.0, 760.0}, false, 3220},
        {{760.0, 760.01}, false, 3220},            // 0.005 from the mean
        {{760.0, 760.1}, true, 9958},              // 0.05 from the mean
        {{760.0, 690.0}, true, 9957},              // below the table
        {{810.0}, true, 9957},                     // above the table
        {{700.0, 800.0}, true, 9958},              // the table's ends are inside
        {{760.0, 690.0, 760.3}, true, 9957},       // out of range wins
    };
    for (const auto& c : cases) {
        CIsoSample sample;
        sample.m_aPo = c.po;
        SCheckTable t;
        EXPECT_EQ(CheckSaturationPressures(sample, &t.table), c.problem) << c.po.size();
        ASSERT_EQ(t.Values().size(), 3u);
        EXPECT_EQ(t.Values()[0], CStr(c.result));
        // Only the spread result carries a second text. An out-of-range result and a sound one
        // both leave the second value empty.
        EXPECT_EQ(t.Values()[1], c.result == 9958 ? CStr(9959u) : CStr());
    }
}

TEST(IsothermChecks, PressureSequence)
{
    // The copies below are taken by value, so each spoils one row and leaves the sound rows as
    // they were. The set is split after five rows, so index 2 lies in the adsorption branch and
    // index 7 in the desorption branch.
    const auto sound = SoundRows();
    auto fallingAdsorption = sound;
    fallingAdsorption[2].q = fallingAdsorption[1].q - 1.0;
    auto risingDesorptionPressure = sound;
    risingDesorptionPressure[7].p = risingDesorptionPressure[6].p + 1.0;
    auto risingDesorptionQuantity = sound;
    risingDesorptionQuantity[7].q = risingDesorptionQuantity[6].q + 1.0;
    const struct {
        std::vector<SIsoRow> rows;
        bool problem;
    } cases[] = {{sound, false},
                 {fallingAdsorption, true},
                 {risingDesorptionPressure, true},
                 {risingDesorptionQuantity, true},
                 {{{10, 0.01, -1.0}}, true},   // below the start (0, 0)
                 {{}, false}};
    for (const auto& c : cases) {
        CIsoSample sample;
        // The one-row and empty cases have fewer than five rows, so the adsorption count is cut to
        // the size of the list: 5, 1 or 0. The sample is declared before the set that refers to it
        // and therefore goes after it.
        std::unique_ptr<GAD> set(IsoSet(&sample, c.rows, static_cast<WORD>(std::min<std::size_t>(5, c.rows.size()))));
        SCheckTable t;
        EXPECT_EQ(CheckPressureSequence(*set, &t.table), c.problem) << c.rows.size();
        EXPECT_EQ(t.Labels()[0], CStr::Concat(CStr::Concat(CStr(6003u), u"/"), CStr(8763u)));
        EXPECT_EQ(t.Values()[0], CStr(c.problem ? 9960u : 3220u));
    }
}

TEST(IsothermChecks, DesorptionBranchTolerance)
{
    // The desorption points lie d above the curve of the adsorption points;
    // at r = 0.6 the narrow tolerance is 0.0506, the wide one 0.1724.
    const struct {
        // A d of 0.06 exceeds the narrow tolerance of 0.0506 but not the wide one, so modes 0 and
        // 1 report it and mode 2 does not. The 0.15 of mode 5 is still below 0.1724. The last case
        // lies under the curve and is reported too, so the size of the distance counts and not its
        // sign.
        double d;
        WORD mode;
        bool problem;
    } cases[] = {{0.0, 0, false}, {0.04, 0, false}, {0.06, 0, true},  {0.06, 1, true},
                 {0.06, 2, false}, {0.15, 5, false}, {0.19, 7, true}, {-0.19, 3, true}};
    for (const auto& c : cases) {
        std::vector<SIsoRow> rows;
        for (double r : {0.05, 0.1, 0.2, 0.4, 0.6, 0.8, 0.9})
            rows.push_back({r * 760.0, r, 100.0 * r / (0.1 + r)});
        // This pressure is also one of the seven adsorption points, so with d = 0 the eighth row
        // repeats that point's quantity, 60 / 0.7 or about 85.71, and d alone is the distance from
        // the curve.
        const double r = 0.6;
        rows.push_back({r * 760.0, r, 100.0 * r / (0.1 + r) + c.d});
        CIsoSample sample;
        std::unique_ptr<GAD> set(IsoSet(&sample, rows, 7));
        SCheckTable t;
        EXPECT_EQ(CheckDesorptionBranch(*set, c.mode, &t.table), c.problem) << c.d << " mode " << c.mode;
        ASSERT_EQ(t.Labels().size(), 3u);
        EXPECT_EQ(t.Labels()[0], CStr(6707u));
        EXPECT_EQ(t.Values()[0], CStr(c.problem ? 9962u : 3220u));
    }
}

TEST(IsothermChecks, DesorptionComparesPerGramInStoredUnits)
{
    // With a mass of 2 g the stored quantities are twice the per-gram ones.
    std::vector<SIsoRow> rows;
    for (double r : {0.1, 0.3, 0.5, 0.7, 0.9, 0.5})
        rows.push_back({r * 760.0, r, 2.0 * 50.0 * r});
    // The sixth row is the whole desorption branch. It stores 2 x 50 x 0.5 = 50, the same as the
    // adsorption row at 0.5, so the first call finds no distance at all.
    CIsoSample sample;
    std::unique_ptr<GAD> set(IsoSet(&sample, rows, 5));
    set->SetProperty(GAD::PROP_SAMPLE_MASS, 2.0);
    EXPECT_FALSE(CheckDesorptionBranch(*set, 0, nullptr));
    // The stored quantity becomes 50.1 against 50 on the adsorption branch: 0.1 as stored, 0.05
    // per gram. The null table in both calls shows that the answer does not depend on having a
    // table to write to.
    set->GetPoints().GetRow(5).GetValue(3) = 2.0 * (25.0 + 0.05);
    EXPECT_TRUE(CheckDesorptionBranch(*set, 0, nullptr));
}

TEST(IsothermChecks, TableListsEveryCheckAndWarnsOnAny)
{
    auto type = NewIsotherm();
    CIsoSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));
    EXPECT_FALSE(type->HasParameterWarnings(list));
    EXPECT_FALSE(type->HasParameterRows(list));
    {
        SCheckTable t;
        EXPECT_FALSE(type->RunChecks(list, &t.table, false));
        // Four checks with three rows each make 12. The desorption check comes last, so its first
        // label is at index 9.
        ASSERT_EQ(t.Labels().size(), 12u);
        EXPECT_EQ(t.Labels()[9], CStr(6707u));
    }
    // Check 1 only: a warning, and the free-space flag of the file turns it
    // off.
    sample.m_dSecond = 20.0;
    EXPECT_TRUE(type->HasParameterWarnings(list));
    sample.m_bSkipFreeSpace = true;
    EXPECT_FALSE(type->HasParameterWarnings(list));
    {
        SCheckTable t;
        type->RunChecks(list, &t.table, false);
        // Skipping the free-space check also removes its three rows: 12 - 3 = 9.
        EXPECT_EQ(t.Labels().size(), 9u);
    }
    // Without desorption rows there is no desorption row.
    CIsoSample adsorptionOnly;
    std::vector<SIsoRow> rows = SoundRows();
    // Keeps the five adsorption rows only, which matches the count of 5 given to the set below, so
    // that its desorption branch is empty.
    rows.resize(5);
    GADList second;
    ASSERT_TRUE(second.Append(IsoSet(&adsorptionOnly, rows, 5)));
    SCheckTable t;
    type->RunChecks(second, &t.table, false);
    ASSERT_EQ(t.Labels().size(), 9u);
    for (const CStr& label : t.Labels())
        EXPECT_NE(label, CStr(6707u));
}

TEST(IsothermChecks, ParametersTableOrTheNotGeneratedLine)
{
    auto type = NewIsotherm();
    CIsoSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(IsoSet(&sample, SoundRows(), 5)));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"validation"));
    CReportDataItemBase* pItem = type->PrintParameterTable(page, model, list, nullptr);
    ASSERT_NE(pItem, nullptr);
    auto* pTable = dynamic_cast<CReportTableData*>(pItem);
    ASSERT_NE(pTable, nullptr);

    GADList empty;
    CReportModel model2;
    CReportTypeData& page2 = model2.AddPage(CStr(u"validation"));
    CReportDataItemBase* pNote = type->PrintParameterTable(page2, model2, empty, nullptr);
    ASSERT_NE(pNote, nullptr);
    // An empty list still yields an item, but not a table, so a caller must test the type before
    // using the result as one.
    EXPECT_EQ(dynamic_cast<CReportTableData*>(pNote), nullptr);
}

// ---- value classes and saturation-pressure tables ----

TEST(IsothermValues, ValueClassesHaveTheirLimitsAndFormats)
{
    const struct {
        TFormatter<double>& f;
        double lower, upper, def;
        int width, decimals;
    } cases[] = {
        {DVolumeAds::Formatter(), 0.0, 10000.0, 0.0001, 10, 4},
        {DBathTemp::Formatter(), 0.0, 999.0, 77.3, 7, 3},
        {DHeatOfAdsorption::Formatter(), 0.001, 1000.0, 1.0, 8, 3},
        {DBitmapWidth::Formatter(), 0.1, 7.5, 2.0, 5, 3},
        {DBitmapHeight::Formatter(), 0.1, 7.5, 0.25, 5, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.f.GetLowerLimit(), c.lower);
        EXPECT_EQ(c.f.GetUpperLimit(), c.upper);
        EXPECT_EQ(c.f.GetDefault(), c.def);
        EXPECT_EQ(c.f.GetDisplayFormat().m_nWidth, c.width);
        EXPECT_EQ(c.f.GetDisplayFormat().m_nPrecision, c.decimals);
    }
    // Without an argument a value starts at its class's default, not at its lower limit.
    EXPECT_EQ(DHeatOfAdsorption().GetValue(), 1.0);
    EXPECT_EQ(DBitmapHeight().GetValue(), 0.25);
    // The constructor from a number does not clamp.
    EXPECT_EQ(DHeatOfAdsorption(5000.0).GetValue(), 5000.0);
    // The 9.0 is above the upper limit of 7.5 and survives both the construction and the copy.
    // Code that needs a value within the limits has to check it separately.
    EXPECT_EQ(DBitmapWidth(DBitmapWidth(9.0)).GetValue(), 9.0);
    EXPECT_EQ(UINVolumePoints().GetValue(), 10);
    EXPECT_FALSE(UINVolumePoints().IsInRange(0));
    EXPECT_FALSE(UINVolumePoints().IsInRange(1));
    EXPECT_TRUE(UINVolumePoints().IsInRange(2));
    EXPECT_TRUE(UINVolumePoints().IsInRange(1000));
    EXPECT_FALSE(UINVolumePoints().IsInRange(1001));
}

TEST(IsothermValues, QuantitiesDifferingInTheFifthDecimalShowAlike)
{
    // Both round to 12.3456 at the four decimals of this class, whereas 12.3457 differs in the
    // last decimal shown.
    const DVolumeAds a(12.34561);
    const DVolumeAds b(12.34564);
    CStr ta;
    CStr tb;
    a.FormatForEdit(ta);
    b.FormatForEdit(tb);
    EXPECT_EQ(ta, tb);
    EXPECT_TRUE(a.DisplaysSame(b.GetValue()));
    EXPECT_FALSE(a.DisplaysSame(12.3457));
}

TEST(IsothermValues, SaturationPressureTableOperations)
{
    PoTable table;
    // Writing at index 5 of an empty table grows it to six entries, and the five skipped ones read
    // as 0.
    table.SetReading(5, 742.0, 9);
    ASSERT_EQ(table.GetCount(), 6);
    for (WORD i = 0; i < 5; ++i)
        EXPECT_EQ(table.GetAt(i).m_dPo, 0.0);
    EXPECT_EQ(table.GetAt(5).m_nTag, 9);
    PoTable mean;
    mean.SetReading(0, 0.0, 1);
    mean.SetReading(1, 760.0, 2);
    mean.SetReading(2, 740.0, 3);
    // The reading of 0 is left out of both the sum and the count: (760 + 740) / 2 = 750, where
    // counting it would give 500.
    EXPECT_EQ(mean.GetMeanOfNonzero(), 750.0);
    mean.SetDefaults();
    EXPECT_EQ(mean.GetCount(), 0);
    // With no readings left the mean is 0, so a caller must not take 0 for a measured pressure.
    EXPECT_EQ(mean.GetMeanOfNonzero(), 0.0);
}

} // namespace
