// The value table built in idle time from sample files, and what the
// control charts and regressions draw from it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/ParallelQueue.h"
#include "spc/SPCChartPlan.h"
#include "spc/SPCData.h"
#include "spc/SPCReport.h"
#include "spc/SPCTestUtil.h"
#include "storage/FileManager.h"
#include "storage/FileAttributes.h"
#include "storage/SubsetFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using spctest::ListOf;

class SPCChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        m_Folder = halden::test::FreshFolder();
        m_Data = CFileSpec(CStr::FromUtf8((m_Folder / "SPC_DATA.dat").string()));
    }
    void TearDown() override { m_pManager.reset(); }

    // A table of `files` rows over the report's variables; `fill` sets the
    // rows (in chosen-file order).
    template <class Report, class Fill>
    void MakeTable(Report& report, CSPCSampleList& table, int files, Fill fill)
    {
        std::vector<CFileSpec> specs;
        for (int i = 0; i < files; ++i)
            specs.emplace_back(CStr::FromUtf8("/s/" + std::to_string(i) + ".SMP"));
        table.SetFiles(specs);
        auto variables = std::make_unique<CRirOveSPCVarTable>();
        WORD kind = 0;
        report.FillVarTable(*variables, kind);
        table.BeginTable(std::move(variables));
        for (int i = 0; i < files; ++i)
            fill(table.GetRowAt(static_cast<WORD>(i)), i);
        table.SortRows(kind);
    }

    std::unique_ptr<CFileManager> m_pManager;
    fs::path m_Folder;
    CFileSpec m_Data;
};

TEST_F(SPCChartTest, ControlChartsOfTheFirstAndThirdGraph)
{
    CSPCControl report(m_pManager.get(), m_Data, ListOf({108, 146}));
    report.GetGraph(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    report.GetGraph(0).m_nCenter = CControlGraph::kCenterMean;
    report.GetGraph(0).m_nLimit = CControlGraph::kLimitSigma;
    report.GetGraph(2).SetVariable(CRirOveSPCVariable(146, 760.0, 0.0));
    report.GetGraph(2).m_nCenter = CControlGraph::kCenterValue;
    report.GetGraph(2).m_dCenterValue = 7.0;
    report.GetGraph(2).m_nLimit = CControlGraph::kLimitValues;
    report.GetGraph(2).m_dUpperLimit = 9.0;
    report.GetGraph(2).m_dLowerLimit = 1.0;
    const double values[] = {2, 4, 4, 4, 5, 5, 7, 9};
    CSPCSampleList table;
    MakeTable(report, table, 10, [&](SSPCRow& row, int i) {
        row.nDate = 1000 + i;
        if (i < 8) {
            row.value[0] = values[i];
            row.present[0] = 1;
        }
        if (i == 4) {
            row.value[1] = 3.0;
            row.present[1] = 1;
        }
    });
    const std::vector<SSPCControlChartPlan> charts = PlanControlCharts(report, table);
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(charts[0].nHeight, 325);
    EXPECT_EQ(charts[1].nHeight, 325);
    EXPECT_EQ(charts[0].x, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(charts[0].xAxis.bAutomatic);
    EXPECT_EQ(charts[0].xAxis.dMin, 0.0);
    EXPECT_EQ(charts[0].xAxis.dMax, 11.0);
    ASSERT_EQ(charts[0].lines.size(), 3u);
    EXPECT_NEAR(charts[0].lines[0].dValue, 5.0, 1e-12);
    EXPECT_NEAR(charts[0].lines[1].dValue, 11.41427, 1e-5);
    EXPECT_NEAR(charts[0].lines[2].dValue, -1.41427, 1e-5);
    EXPECT_EQ(charts[0].lines[1].nStyle, 1);
    // The second chart has the third graph's lines.
    EXPECT_EQ(charts[1].nGraph, 2);
    EXPECT_EQ(charts[1].x, (std::vector<double>{5}));
    ASSERT_EQ(charts[1].lines.size(), 3u);
    EXPECT_EQ(charts[1].lines[0].dValue, 7.0);
    EXPECT_EQ(charts[1].lines[1].dValue, 9.0);
    EXPECT_EQ(charts[1].lines[2].dValue, 1.0);

    // A variable no sample holds: a chart with its title only.
    CSPCSampleList empty;
    MakeTable(report, empty, 3, [](SSPCRow&, int) {});
    const std::vector<SSPCControlChartPlan> bare = PlanControlCharts(report, empty);
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_TRUE(bare[0].x.empty());
    EXPECT_TRUE(bare[0].lines.empty());
}

TEST_F(SPCChartTest, RegressionsOfTheFirstAndThirdEntry)
{
    CSPCRegression report(m_pManager.get(), m_Data, ListOf({108, 119, 121}));
    report.m_bLabelPoints = 1;
    report.GetEntry(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    report.GetEntry(1).SetVariable(CRirOveSPCVariable(119, 760.0, 0.0));
    report.GetEntry(3).SetVariable(CRirOveSPCVariable(121, 760.0, 0.0));
    report.GetEntry(3).axis.SetAutomatic(false);
    report.GetEntry(3).axis.GetMaximum().SetStoredValue(2.0);
    CSPCSampleList table;
    // Chosen in reverse date order; the sorted rows give the labels.
    MakeTable(report, table, 4, [](SSPCRow& row, int i) {
        row.nDate = 5000 - i;
        const double x = 4 - i;
        row.value[0] = x;
        row.present[0] = i != 0;   // the latest sample has no x
        row.value[1] = 2 * x;
        row.present[1] = 1;
        row.value[2] = 4 - x;
        row.present[2] = 1;
    });
    const std::vector<SSPCRegressionPlan> plans = PlanRegressions(report, table);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].nHeight, 325);
    EXPECT_EQ(plans[1].nEntry, 3);
    EXPECT_EQ(plans[0].x, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(plans[0].labels, (std::vector<int>{1, 2, 3}));
    EXPECT_NEAR(plans[0].stats.dSlope, 2.0, 1e-12);
    EXPECT_NEAR(plans[0].stats.dIntercept, 0.0, 1e-12);
    EXPECT_NEAR(plans[0].stats.dCorrelation, 1.0, 1e-12);
    EXPECT_NEAR(plans[1].stats.dSlope, -1.0, 1e-12);
    EXPECT_NEAR(plans[1].stats.dIntercept, 4.0, 1e-12);
    EXPECT_NEAR(plans[1].stats.dCorrelation, -1.0, 1e-12);
    EXPECT_FALSE(plans[1].yAxis.bAutomatic);
    EXPECT_EQ(plans[1].yAxis.dMax, 2.0);
    EXPECT_TRUE(plans[0].yAxis.bAutomatic);
}

TEST_F(SPCChartTest, TableBuiltOneFilePerIdleStep)
{
    CMakeSPCData::ResetRegistration();
    CRirOveMakeSPCData maker;
    const std::int64_t dates[] = {1700003600, 1700000000, 0};
    std::vector<CFileSpec> files;
    for (int i = 0; i < 3; ++i) {
        const CFileSpec spec(CStr::FromUtf8((m_Folder / ("s" + std::to_string(i) + ".SMP")).string()));
        files.push_back(spec);
        if (i == 2)
            continue;   // a file that is not there
        CBaseSPCData data(m_pManager.get(), spec);
        data.SetDate(dates[i]);
        data.AddItem(CRirOveSPCVariable(108, 760.0, 0.0), 100.0 + i);
        ASSERT_TRUE(data.MarkClean());
    }
    CSPCSampleList list;
    list.SetFiles(files);
    auto variables = std::make_unique<CRirOveSPCVarTable>();
    variables->Append(std::make_unique<CRirOveSPCVariable>(108, 760.0, 0.0));
    variables->Append(std::make_unique<CRirOveSPCVariable>(109, 760.0, 0.0));
    auto varList = ListOf({108, 109});
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    ASSERT_TRUE(queue.AddFunction(list.BuildTable(std::move(variables), kSPCXSampleNumber, false, false,
                                                  varList.get(), m_pManager.get())));
    int steps = 0;
    while (!queue.IsEmpty() && steps < 100) {
        queue.Idle();
        ++steps;
    }
    // Start, three files, sort and end, then the queue moves past the
    // finished job's slot.
    EXPECT_EQ(steps, 7);
    ASSERT_EQ(list.NumRows(), 3);
    EXPECT_EQ(list.NumCols(), 2);
    // The missing file first (no date), then by date.
    EXPECT_EQ(list.GetPosition(0), 2);
    EXPECT_EQ(list.GetPosition(1), 1);
    EXPECT_EQ(list.GetPosition(2), 0);
    EXPECT_FALSE(list.HasValue(0, 0));
    EXPECT_TRUE(list.HasValue(1, 0));
    EXPECT_EQ(list.GetValue(1, 0), 101.0);
    EXPECT_FALSE(list.HasValue(1, 1));
    EXPECT_EQ(list.GetDate(2), 1700003600);
    EXPECT_EQ(list.GetEarliestDate(), 1700000000);
    EXPECT_EQ(list.GetLatestDate(), 1700003600);
    EXPECT_EQ(list.GetXValue(kSPCXMinutes, 2) - list.GetXValue(kSPCXMinutes, 1), 60.0);
    CMakeSPCData::ResetRegistration();
}

TEST_F(SPCChartTest, AllSamplesTakesTheAnalysedSamplesOfTheFolder)
{
    m_pManager->SetIncludeConditions({CFAttrValue(0, CStr::FromUtf8("SPC-TEST"))});
    const int statuses[] = {8, 2, 8};
    for (int i = 0; i < 3; ++i) {
        const CFileSpec spec(CStr::FromUtf8((m_Folder / ("s" + std::to_string(i) + ".SMP")).string()));
        CBaseSPCData data(m_pManager.get(), spec);
        data.AddItem(CRirOveSPCVariable(108, 760.0, 0.0), 1.0);
        ASSERT_TRUE(data.MarkClean());
        data.GetSubsetFile()->SetStatusAttribute(statuses[i]);
        data.GetSubsetFile()->SetAttribute(0, CStr::FromUtf8("SPC-TEST"));
        data.GetSubsetFile()->WriteAttributes();
    }
    CSPCSampleList list;
    list.SetFiles({CFileSpec(u"/elsewhere/x.SMP")});
    list.RefreshFileList(m_pManager.get(), CStr::FromUtf8(m_Folder.string()));
    EXPECT_EQ(list.GetFiles().size(), 1u);   // the flag is off: kept
    list.SetAllSamples(true);
    list.RefreshFileList(m_pManager.get(), CStr::FromUtf8(m_Folder.string()));
    std::vector<std::string> names;
    for (const CFileSpec& file : list.GetFiles())
        names.push_back(file.GetFileName().ToUtf8());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"s0.SMP", "s2.SMP"}));
}

TEST_F(SPCChartTest, PrintedTableOfValues)
{
    EXPECT_EQ(GetSPCTableWidths(2), (std::vector<int>{35, 100, 185, 80, 172, 172}));
    EXPECT_EQ(GetSPCTableWidths(3), (std::vector<int>{35, 100, 185, 80, 115, 115, 115}));
    CSPCControl report(m_pManager.get(), m_Data, ListOf({108, 146}));
    report.GetGraph(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    report.GetGraph(1).SetVariable(CRirOveSPCVariable(146, 760.0, 0.0));
    CSPCSampleList table;
    MakeTable(report, table, 2, [](SSPCRow& row, int i) {
        row.name = CStr::FromUtf8(i == 0 ? "Alumina" : "Silica");
        row.nDate = i == 0 ? 1700000000 : 0;
        row.value[0] = 12.5;
        row.present[0] = 1;
    });
    const std::vector<SSPCTableRow> rows =
        GetSPCTableRows(table, [](std::int64_t) { return CStr::FromUtf8("2023-11-14"); });
    ASSERT_EQ(rows.size(), 2u);
    CStr none;
    none.LoadResString(4629);
    // The undated row sorts first.
    EXPECT_EQ(rows[0].number.ToUtf8(), "1");
    EXPECT_EQ(rows[0].fileName.ToUtf8(), "1.SMP");
    EXPECT_EQ(rows[0].sampleName.ToUtf8(), "Silica");
    EXPECT_EQ(rows[0].date, none);
    EXPECT_EQ(rows[1].date.ToUtf8(), "2023-11-14");
    ASSERT_EQ(rows[1].values.size(), 2u);
    EXPECT_EQ(rows[1].values[0], 12.5);
    EXPECT_TRUE(std::isnan(rows[1].values[1]));
}

TEST_F(SPCChartTest, TableWidthsWidenToWhatTheColumnsHold)
{
    // widths as given, the columns' needs, the widths fitted
    const struct {
        std::vector<int> widths;
        std::vector<int> needs;
        std::vector<int> fitted;
    } cases[] = {
        // Everything fits: the widths as they are.
        {{35, 100, 185, 80, 172, 172}, {20, 90, 60, 75, 60, 60}, {35, 100, 185, 80, 172, 172}},
        // A long file name and a date: the value columns give back in
        // proportion to what they spare, the sum stays the table's.
        {{35, 100, 185, 80, 172, 172}, {20, 250, 60, 86, 60, 60}, {35, 250, 185, 86, 94, 95}},
        // The value columns have nothing to spare: the sample column gives
        // back down to its widest word.
        {{35, 100, 185, 80, 172, 172}, {20, 330, 150, 86, 172, 172}, {35, 330, 150, 86, 172, 172}},
        // More than the table holds: each column keeps its need.
        {{35, 100, 185, 80, 345}, {20, 400, 200, 86, 300}, {35, 400, 200, 86, 300}},
        // Fewer needs than columns: the others stay.
        {{35, 100, 185, 80, 345}, {20, 150}, {35, 150, 185, 80, 345}},
    };
    for (const auto& c : cases) {
        const std::vector<int> fitted = FitSPCTableWidths(c.widths, c.needs);
        EXPECT_EQ(fitted, c.fitted);
        for (std::size_t i = 0; i < c.needs.size() && i < fitted.size(); ++i)
            EXPECT_GE(fitted[i], c.needs[i]) << i;
    }
    // Four variables whose headings hold long words and a long file name:
    // the value columns and the sample column give back to their needs, and
    // the rest comes from the value columns' headings (in proportion to what
    // each holds above what its values take), so that the table keeps its
    // width and every value its room.
    const std::vector<int> widths{35, 100, 185, 80, 86, 86, 86, 86};
    const std::vector<int> needs{20, 253, 70, 80, 76, 76, 104, 120};
    const std::vector<int> floors{20, 253, 70, 80, 76, 76, 76, 76};
    const std::vector<int> fitted = FitSPCTableWidths(widths, needs, floors);
    EXPECT_EQ(fitted, (std::vector<int>{35, 253, 70, 80, 76, 76, 77, 78}));
    int total = 0;
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        EXPECT_GE(fitted[i], floors[i]) << i;
        total += fitted[i];
    }
    EXPECT_EQ(total, kSPCTableWidth);
    // Floors that leave nothing: each value column keeps what its values take.
    EXPECT_EQ(FitSPCTableWidths({35, 100, 185, 80, 345}, {20, 400, 200, 86, 300}, {20, 400, 200, 86, 290}),
              (std::vector<int>{35, 400, 200, 86, 290}));
}

} // namespace
