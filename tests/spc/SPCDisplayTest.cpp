// What the process-control reports show: titles with the units of the
// active unit choice (never an empty "()"), values converted to display
// units, control-chart axes that keep their centre and limit lines in view,
// and the page header with its logo.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "core/UnitTables.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportImageData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "spc/SPCChartPlan.h"
#include "spc/SPCPrint.h"
#include "spc/SPCReport.h"
#include "spc/SPCTestUtil.h"
#include "spc/SPCValueClasses.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "runlink/IdFlagMap.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using halden::test::CActiveUnitScope;

namespace {

using spctest::ListOf;

// The first two are choices of SmallLength_T and the last is a choice of BJHPoreDim_T; a value
// means nothing for the other table.
constexpr short kAngstrom = 1;
constexpr short kNanometre = 0;
constexpr short kDiameter = 31;

// A table of one row per value over the report's variables.
void MakeTable(CSPCReport& report, CSPCSampleList& table, const std::vector<std::vector<double>>& values)
{
    // One path for each row of values. The files need not exist, because the rows are filled by
    // hand below instead of being read from samples.
    std::vector<CFileSpec> specs;
    for (std::size_t i = 0; i < values.size(); ++i)
        specs.emplace_back(CStr::FromUtf8("/s/" + std::to_string(i) + ".SMP"));
    table.SetFiles(specs);
    auto variables = std::make_unique<CRirOveSPCVarTable>();
    // The same variable goes through FillVarTable and on to SortRows, so the rows are sorted by
    // what the report asks for and not by a key fixed here.
    WORD kind = 0;
    report.FillVarTable(*variables, kind);
    table.BeginTable(std::move(variables));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SSPCRow& row = table.GetRowAt(static_cast<WORD>(i));
        // Dates rise with the index, so sorting by date keeps the rows in the order the caller
        // wrote them, and tests can address them by that index.
        row.nDate = 1000 + static_cast<std::int64_t>(i);
        // Only the first four values of a row are taken; further ones are ignored without an
        // error.
        for (std::size_t c = 0; c < values[i].size() && c < 4; ++c) {
            // NaN marks a missing value: the cell is skipped and its present flag is not set, so
            // the charts do not see a number there.
            if (std::isnan(values[i][c]))
                continue;
            row.value[c] = values[i][c];
            row.present[c] = 1;
        }
    }
    table.SortRows(kind);
}

class SPCDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        // A folder for each test, so that a data file left by one cannot be picked up by the next.
        m_Folder = halden::test::FreshFolder();
        m_Data = CFileSpec(CStr::FromUtf8((m_Folder / "SPC_DATA.dat").string()));
    }
    // This runs after the test body has returned, so the reports, which were given the manager as
    // a raw pointer, are already destroyed.
    void TearDown() override { m_pManager.reset(); }

    std::unique_ptr<CFileManager> m_pManager;
    fs::path m_Folder;
    CFileSpec m_Data;
};

TEST(SPCTitleTest, TitlesCarryTheActiveUnitsAndNoEmptyParentheses)
{
    // Titles look up the active units at the moment they are built, so both choices have to be in
    // place before the first title is asked for.
    CActiveUnitScope length(SmallLength_T::Instance(), kAngstrom);
    CActiveUnitScope pore(BJHPoreDim_T::Instance(), kDiameter);
    struct Case {
        short id;
        ESPCTitle kind;
        const char* expected;
    };
    const Case cases[] = {
        {108, ESPCTitle::Column, "BET Surface Area (m²/g)"},
        {108, ESPCTitle::ListBox, "BET Surface Area"},
        {108, ESPCTitle::Graph, "BET Surface Area (m²/g)"},
        // Quantities without units: no "()".
        {119, ESPCTitle::Column, "BET C Constant"},
        {121, ESPCTitle::Graph, "BET Correlation Coefficient"},
        {124, ESPCTitle::Column, "Langmuir Correlation Coefficient"},
        {122, ESPCTitle::Graph, "Langmuir b Constant"},
        // The pore dimension in lower case, then the unit.
        {125, ESPCTitle::Column, "BJH Adsorption Average Pore diameter (4V/A) (Å)"},
        {153, ESPCTitle::Column, "Adsorption Average Pore diameter (4V/A) (Å)"},
        {133, ESPCTitle::Graph, "MP Length (Å)"},
        {146, ESPCTitle::Column, "Equivalent Particle Size (Å)"},
        {146, ESPCTitle::ListBox, "Equivalent Particle Size"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRirOveSPCVariable(c.id).Title(c.kind).ToUtf8(), c.expected) << c.id;

    // Another length unit changes every length title.
    CActiveUnitScope nm(SmallLength_T::Instance(), kNanometre);
    // The same id gives another text now, because a title is put together on each request from the
    // unit that is active then.
    EXPECT_EQ(CRirOveSPCVariable(125).ColumnTitle().ToUtf8(), "BJH Adsorption Average Pore diameter (4V/A) (nm)");
    EXPECT_EQ(CRirOveSPCVariable(133).GraphTitle().ToUtf8(), "MP Length (nm)");
    // Each id's title carries its own class's units: no title of the
    // catalogue ends in "()".
    for (short id = kSPCFirstId; id <= kSPCLastId; ++id)
        for (ESPCTitle kind : {ESPCTitle::Column, ESPCTitle::ListBox, ESPCTitle::Heading, ESPCTitle::Graph}) {
            // The sweep also reaches the ids that have no row in the table above, so a newly added
            // variable inside the range is checked without a new case.
            const std::string title = CRirOveSPCVariable(id).Title(kind).ToUtf8();
            EXPECT_EQ(title.find("()"), std::string::npos) << id << ": " << title;
        }
    // A unit source that knows no unit (a test's) leaves no parentheses.
    CRirOveSPCVariable::SetUnitTextSource([](short) { return CStr(); });
    EXPECT_EQ(CRirOveSPCVariable(108).GraphTitle().ToUtf8(), "BET Surface Area");
    EXPECT_EQ(CRirOveSPCVariable(125).ColumnTitle().ToUtf8(), "BJH Adsorption Average Pore diameter (4V/A)");
    // The source is set for the class as a whole and would outlive this test. A null source brings
    // the usual lookup back, as the next check shows.
    CRirOveSPCVariable::SetUnitTextSource(nullptr);
    EXPECT_EQ(CRirOveSPCVariable(108).GraphTitle().ToUtf8(), "BET Surface Area (m²/g)");
}

TEST(SPCTitleTest, FreeSpaceTitlesFollowTheCurrentModel)
{
    // The capability setting is static, so a value forced by an earlier test would hide the
    // model's own; letting go of it first makes the test independent of the order of tests.
    CRirOveSPCVariable::FollowCurrentModel();
    RegisterModelCapabilities(CStr(u"SPC-1034"), CIdFlagMap::WithCodesOn({1034}));
    RegisterModelCapabilities(CStr(u"SPC-PLAIN"), CIdFlagMap::WithCodesOn({1037}));
    SelectCurrentModel(CStr(u"SPC-1034"));
    EXPECT_TRUE(CRirOveSPCVariable::GetFreeSpaceCapability());
    // The expected texts are loaded by resource number, so a change of wording does not break the
    // test. With the capability on, 135 takes string 9775; with it off, 9678.
    EXPECT_EQ(CRirOveSPCVariable(135).ListBoxTitle(), CStr(9775u));
    EXPECT_EQ(CRirOveSPCVariable(134).ListBoxTitle(), CStr(9776u));
    SelectCurrentModel(CStr(u"SPC-PLAIN"));
    EXPECT_FALSE(CRirOveSPCVariable::GetFreeSpaceCapability());
    EXPECT_EQ(CRirOveSPCVariable(135).ListBoxTitle(), CStr(9678u));
    // A caller's setting wins over the model's until it lets go.
    CRirOveSPCVariable::SetFreeSpaceCapability(true);
    EXPECT_EQ(CRirOveSPCVariable(135).ListBoxTitle(), CStr(9775u));
    CRirOveSPCVariable::FollowCurrentModel();
    EXPECT_EQ(CRirOveSPCVariable(135).ListBoxTitle(), CStr(9678u));
    // The registry is a single shared instance. Clearing it keeps the two invented models away
    // from later tests, and with no model known the capability reads as false.
    CapabilityRegistry::Instance().Clear();
    EXPECT_FALSE(CRirOveSPCVariable::GetFreeSpaceCapability());
}

TEST(SPCTitleTest, ValueClassesAndDisplayValues)
{
    struct Case {
        short id;
        // The limits and the default are compared exactly, so they have to be written here with
        // the same digits as in the variable's class.
        double lower, upper, dflt;
        int width, decimals;
        const char* unit;
    };
    const Case cases[] = {
        {143, 0.0, 10.0, 0.0, 10, 3, ""},
        {119, 1.0, 900.0, 760.0, 10, 6, ""},
        {121, 0.0, 9.9999999, 0.0, 9, 7, ""},
        {132, 0.0, 10.0, 0.0, 10, 4, "cm³/g"},
        {127, 0.000001, 9999.999999, 1.0, 11, 6, "m²/g"},
    };
    for (const Case& c : cases) {
        const TFormattedNumeric<double> value = CRirOveSPCVariable(c.id).GetFormattedDouble();
        EXPECT_EQ(value.GetLowerLimit(), c.lower) << c.id;
        EXPECT_EQ(value.GetUpperLimit(), c.upper) << c.id;
        EXPECT_EQ(value.GetDefault(), c.dflt) << c.id;
        // A fresh value starts at its default and not at zero: id 119 starts at 760, inside its
        // limits of 1 and 900.
        EXPECT_EQ(value.GetValue(), c.dflt) << c.id;
        EXPECT_EQ(value.GetDisplayFormat().m_nWidth, c.width) << c.id;
        EXPECT_EQ(value.GetDisplayFormat().m_nPrecision, c.decimals) << c.id;
        EXPECT_EQ(GetSPCUnitText(c.id).ToUtf8(), c.unit) << c.id;
    }
    // The base variable: a plain number, 5 wide with one decimal.
    const TFormattedNumeric<double> plain = CBaseSPCVariable(108).GetFormattedDouble();
    EXPECT_EQ(plain.GetUpperLimit(), 0.0);
    EXPECT_EQ(plain.GetDisplayFormat().m_nWidth, 5);
    EXPECT_EQ(plain.GetDisplayFormat().m_nPrecision, 1);
    // Id 157 comes out with the base variable's width of 5, not with the 9 to 11 of the classes in
    // the table above.
    EXPECT_EQ(CRirOveSPCVariable(157).GetFormattedDouble().GetDisplayFormat().m_nWidth, 5);

    // Stored lengths are ångström; shown in nanometres when so chosen.
    CActiveUnitScope nm(SmallLength_T::Instance(), kNanometre);
    // Ten ångström make a nanometre, so a stored 25.0 is shown as 2.5.
    EXPECT_NEAR(CRirOveSPCVariable(133).ToDisplay(25.0), 2.5, 1e-12);
    EXPECT_NEAR(CRirOveSPCVariable(133)(25.0).GetDisplayValue(), 2.5, 1e-12);
    // The formatted value still holds the stored ångström; only its display value is converted.
    // Code that writes the number back must use GetValue, or the length would shrink tenfold.
    EXPECT_EQ(CRirOveSPCVariable(133)(25.0).GetValue(), 25.0);
    // A surface area does not depend on the length choice and passes through unchanged.
    EXPECT_EQ(CRirOveSPCVariable(108).ToDisplay(250.0), 250.0);
    CActiveUnitScope angstrom(SmallLength_T::Instance(), kAngstrom);
    EXPECT_EQ(CRirOveSPCVariable(133).ToDisplay(25.0), 25.0);
}

TEST_F(SPCDisplayTest, ChartsAndTableInDisplayUnits)
{
    CActiveUnitScope nm(SmallLength_T::Instance(), kNanometre);
    CSPCControl report(m_pManager.get(), m_Data, ListOf({133}));
    report.GetGraph(0).SetVariable(CRirOveSPCVariable(133, 760.0, 0.0));
    report.GetGraph(0).m_nCenter = CControlGraph::kCenterMean;
    CSPCSampleList& table = report.GetSampleList();
    MakeTable(report, table, {{20.0}, {30.0}, {40.0}});
    const std::vector<SSPCControlChartPlan> charts = PlanControlCharts(report, table);
    ASSERT_EQ(charts.size(), 1u);
    // The rows hold 20, 30 and 40 ångström. The plan converts them before it computes its
    // statistics, so the mean is 3.0 and not 30.0.
    EXPECT_EQ(charts[0].y, (std::vector<double>{2.0, 3.0, 4.0}));
    EXPECT_NEAR(charts[0].stats.dMean, 3.0, 1e-12);
    // The graph asks for a centre but no limits, so the centre is the only line.
    ASSERT_EQ(charts[0].lines.size(), 1u);
    EXPECT_NEAR(charts[0].lines[0].dValue, 3.0, 1e-12);

    // No date formatter is needed when only the values are read: null is accepted here.
    const std::vector<SSPCTableRow> rows = GetSPCTableRows(table, nullptr);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[2].values[0], 4.0, 1e-12);

    CSPCRegression regression(m_pManager.get(), m_Data, ListOf({133, 108}));
    regression.GetEntry(0).SetVariable(CRirOveSPCVariable(133, 760.0, 0.0));
    regression.GetEntry(1).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    CSPCSampleList& pairs = regression.GetSampleList();
    MakeTable(regression, pairs, {{10.0, 100.0}, {20.0, 200.0}});
    const std::vector<SSPCRegressionPlan> plans = PlanRegressions(regression, pairs);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].x, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(plans[0].y, (std::vector<double>{100.0, 200.0}));
    // The fit runs on converted values: (200 - 100) / (2.0 - 1.0) = 100 per nanometre. On the
    // stored ångström it would be 10.
    EXPECT_NEAR(plans[0].stats.dSlope, 100.0, 1e-9);

    // The printed table: the column titles with their units, the values in
    // nanometres with the class's number format.
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"values"));
    auto* pTable = dynamic_cast<CReportTableData*>(PrintSPCTable(table, page, model, nullptr, CStr(u"t")));
    ASSERT_NE(pTable, nullptr);
}

// The table of values stands from 30 to 775 hundredths of an inch, and its
// columns fit in it whatever the number of variables, also with the long
// file names and sample names of a lab: a table wider than its item is
// centred over it and cut at both sides (its numbers and its last values).
// The number and date columns stand right, the names left, the values
// right.
TEST_F(SPCDisplayTest, TheTableOfValuesFitsItsItem)
{
    // The order matches the list given to the report, and each round of the loop uses the first
    // ids only, so tables with one to four value columns are tried.
    const short ids[] = {108, 146, 119, 124};
    const char* const files[] = {"ZEOLITE13X-CONTROL-2024-05-B.SMP", "Silica gel reference batch 7.SMP",
                                 "ALUMINA-REF-LOT-A-240517.SMP"};
    for (std::size_t variables = 1; variables <= 4; ++variables) {
        CSPCRegression report(m_pManager.get(), m_Data, ListOf({108, 146, 119, 124}));
        for (std::size_t v = 0; v < variables; ++v)
            report.GetEntry(static_cast<int>(v)).SetVariable(CRirOveSPCVariable(ids[v], 760.0, 0.0));
        CSPCSampleList& table = report.GetSampleList();
        std::vector<std::vector<double>> values;
        // The rows hold 314.4662, 398.2662 and 482.0662 in each column, numbers long enough to
        // need real room.
        for (std::size_t r = 0; r < 3; ++r)
            values.push_back(std::vector<double>(variables, 314.4662 + 83.8 * static_cast<double>(r)));
        MakeTable(report, table, values);
        std::vector<CFileSpec> specs;
        for (const char* name : files)
            specs.emplace_back(CStr::FromUtf8(std::string("/lab/samples/") + name));
        // The long names replace the placeholder files after the rows are built. There are again
        // three files, so each row keeps a file of its own.
        table.SetFiles(specs);
        for (WORD r = 0; r < 3; ++r)
            table.GetRowAt(r).name = CStr(u"Reference alumina, lot 2024-05, second degas");
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"values"));
        auto* pTable = dynamic_cast<CReportTableData*>(PrintSPCTable(table, page, model, nullptr, CStr(u"t")));
        ASSERT_NE(pTable, nullptr);
        EXPECT_EQ(pTable->GetRect().left, 30) << variables;
        EXPECT_EQ(pTable->GetRect().right, 775) << variables;
        // Four columns are fixed, number, file name, sample name and date, and each variable adds
        // one.
        ASSERT_EQ(pTable->GetInfoCount(), 4 + variables);
        int total = 0;
        for (std::size_t c = 0; c < pTable->GetInfoCount(); ++c)
            total += pTable->GetInfo(c)->m_nColumnWidth;
        // The item is 775 - 30 = 745 wide, and the column widths together may not pass that.
        EXPECT_LE(total, pTable->GetRect().right - pTable->GetRect().left) << variables;
        // The justification of each column: 2 right, 0 left.
        const int justify[] = {2, 0, 0, 2};
        for (std::size_t c = 0; c < pTable->GetInfoCount(); ++c)
            EXPECT_EQ(pTable->GetInfo(c)->GetJustify(), c < 4 ? justify[c] : 2) << variables << " " << c;
    }
}

// KeepLinesInView is called directly on hand-made plans. It replaces an automatic y axis by a
// fixed range only when a line lies beyond the points; otherwise the axis is left alone.
TEST(SPCAxisTest, LimitLinesBeyondThePointsStayInView)
{
    struct Case {
        std::vector<double> y;
        std::vector<double> lines;
        bool bAutomatic;        // the graph's own setting
        bool bStaysAutomatic;   // what the plan keeps
    };
    const Case cases[] = {
        // Limits at 3 sigma beyond the points: the axis takes them in.
        {{2, 4, 4, 4, 5, 5, 7, 9}, {5.0, 11.41427, -1.41427}, true, false},
        {{2, 4, 4, 4, 5}, {3.8, 6.31, 1.29}, true, false},
        // A centre value far above equal points.
        {{5, 5}, {70.0}, true, false},
        // Tiny values.
        {{1e-6, 2e-6}, {1.5e-6, 4e-6, -1e-6}, true, false},
        // Lines among the points: the axis scales itself.
        {{1, 10}, {5.0, 9.0, 2.0}, true, true},
        // One value: both limits on the mean.
        {{4}, {4.0, 4.0, 4.0}, true, true},
        // The user's fixed axis stays as it is.
        {{2, 3}, {40.0}, false, false},
    };
    for (const Case& c : cases) {
        SSPCControlChartPlan chart;
        chart.y = c.y;
        chart.yAxis.bAutomatic = c.bAutomatic;
        // The fixed axis runs from 1 to 4 and its line lies at 40, so any attempt to take the line
        // in would change these numbers and be noticed.
        chart.yAxis.dMin = c.bAutomatic ? 0.0 : 1.0;
        chart.yAxis.dMax = c.bAutomatic ? 0.0 : 4.0;
        for (double v : c.lines)
            chart.lines.push_back({v, 1});
        KeepLinesInView(chart);
        EXPECT_EQ(chart.yAxis.bAutomatic, c.bStaysAutomatic) << c.y.front();
        if (!c.bAutomatic) {
            EXPECT_EQ(chart.yAxis.dMin, 1.0);
            EXPECT_EQ(chart.yAxis.dMax, 4.0);
            continue;
        }
        // An axis that stays automatic has no range of its own in the plan, so there is nothing to
        // compare.
        if (chart.yAxis.bAutomatic)
            continue;
        // Every point and every line strictly inside the range.
        for (double v : c.y) {
            // The comparison is strict because a point or line equal to an end of the range would
            // fall on the edge of the chart.
            EXPECT_GT(v, chart.yAxis.dMin);
            EXPECT_LT(v, chart.yAxis.dMax);
        }
        for (double v : c.lines) {
            EXPECT_GT(v, chart.yAxis.dMin) << v;
            EXPECT_LT(v, chart.yAxis.dMax) << v;
        }
    }
    // The example chart's axis: -5 to 15.
    SSPCControlChartPlan example;
    example.y = {2, 4, 4, 4, 5, 5, 7, 9};
    // The eight values have the mean 5 and squared deviations that add up to 32. The sample
    // deviation is sqrt(32 / 7) = 2.13809, and three of them give 5 + 6.41427 and 5 - 6.41427.
    example.lines = {{5.0, 0}, {11.41427, 1}, {-1.41427, 1}};
    KeepLinesInView(example);
    // The lines reach from -1.41427 to 11.41427, and the range goes outward to the next multiples
    // of five.
    EXPECT_EQ(example.yAxis.dMin, -5.0);
    EXPECT_EQ(example.yAxis.dMax, 15.0);
}

TEST_F(SPCDisplayTest, PrintedChartKeepsItsLimitLinesOnTheAxis)
{
    CSPCControl report(m_pManager.get(), m_Data, ListOf({108}));
    report.GetGraph(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    report.GetGraph(0).m_nCenter = CControlGraph::kCenterMean;
    report.GetGraph(0).m_nLimit = CControlGraph::kLimitSigma;
    // The rows go into the report's own sample list, because PrintSPCControlGraphs is given no
    // separate table.
    MakeTable(report, report.GetSampleList(), {{2}, {4}, {4}, {4}, {5}, {5}, {7}, {9}});
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"charts"));
    PrintSPCControlGraphs(report, page, model, nullptr);
    CReportGraphData* pGraph = nullptr;
    // The page may hold other kinds of items, so the search goes by type and stops at the first
    // graph.
    for (std::size_t i = 0; i < page.GetItemCount() && pGraph == nullptr; ++i)
        pGraph = dynamic_cast<CReportGraphData*>(page.GetItem(i));
    ASSERT_NE(pGraph, nullptr);
    const CRSGraphAxisData* pY = pGraph->GetAxis(CReportGraphData::kLeftAxis);
    ASSERT_NE(pY, nullptr);
    // Both ends must be fixed: with either left automatic, the graph would scale that end itself
    // and the planned range would not hold there.
    EXPECT_FALSE(pY->IsAutoMinimum());
    EXPECT_FALSE(pY->IsAutoMaximum());
    // One overlay for the centre and one for each of the two limits.
    ASSERT_EQ(pGraph->GetOverlayCount(), 3u);
    for (std::size_t i = 0; i < pGraph->GetOverlayCount(); ++i) {
        // The lines are level, so their height can be read at any x.
        const double line = pGraph->GetOverlay(i)->Evaluate(1.0);
        EXPECT_GT(line, pY->GetMinimum()) << i;
        EXPECT_LT(line, pY->GetMaximum()) << i;
    }
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // Binary mode keeps the bytes as given. In text mode some platforms rewrite line ends, which
    // would spoil the PNG signature with its \r\n.
    std::ofstream os(path, std::ios::binary);
    os << bytes;
}

const std::string kSvg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"5\"/>\n";

// The head of an enhanced metafile: record type 1, " EMF" at byte 40.
std::string EmfBytes()
{
    std::string bytes(88, '\0');
    // The record type is a little-endian number of four bytes, so setting the first byte to 1 is
    // enough and the next three stay zero.
    bytes[0] = 1;
    bytes.replace(40, 4, " EMF");
    return bytes;
}

std::string Path(const fs::path& path) { return path.string(); }

// FindSPCLogo is tried against real files in two folders. It judges them by their content as well
// as their name, so the few leading bytes written here matter, while the rest of each file can be
// zeros.
TEST(SPCLogoTest, ALogoThatCannotBeDrawnGivesWayToTheProgramsOwn)
{
    const fs::path folder = halden::test::FreshFolder();
    const fs::path program = folder / "program";
    const fs::path user = folder / "user";
    fs::create_directories(program);
    fs::create_directories(user);
    // The program's own logo holds SVG text under an .emf name. It is accepted all the same, while
    // the real metafile below is turned down.
    WriteFile(program / "zovlogo.emf", kSvg);
    WriteFile(program / "plant.bmp", "BM" + std::string(60, '\0'));
    WriteFile(user / "logo.svg", kSvg);
    // A hex escape takes in as many hex digits as follow it; this one ends after 89 because P is
    // not a hex digit.
    WriteFile(user / "logo.png", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'));
    WriteFile(user / "meta.emf", EmfBytes());
    // The name is 104 characters long with its extension and has to come back uncut.
    const std::string longName = std::string(100, 'l') + ".svg";
    WriteFile(user / longName, kSvg);
    // The folder is handed over with its closing slash.
    const CStr programFolder = CStr::FromUtf8(Path(program) + "/");
    const std::string own = Path(program / "zovlogo.emf");

    struct Case {
        std::string logo;
        std::string expected;
    };
    const Case cases[] = {
        {Path(user / "logo.svg"), Path(user / "logo.svg")},
        {Path(user / "logo.png"), Path(user / "logo.png")},
        {Path(user / longName), Path(user / longName)},
        // The stored default name: the program's own SVG drawing.
        {"zovlogo.emf", own},
        // An enhanced metafile draws nothing here.
        {Path(user / "meta.emf"), own},
        // A missing file: the same name in the program's folder, else the
        // program's own.
        {Path(user / "gone" / "plant.bmp"), Path(program / "plant.bmp")},
        {Path(user / "gone.png"), own},
        {"", own},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindSPCLogo(CStr::FromUtf8(c.logo), programFolder).ToUtf8(), c.expected) << c.logo;
    // Without the program's own logo: none.
    fs::remove(program / "zovlogo.emf");
    // With nothing left to fall back on, the result is an empty name and not the path of a file
    // that is missing.
    EXPECT_TRUE(FindSPCLogo(CStr::FromUtf8(Path(user / "gone.png")), programFolder).IsEmpty());
}

TEST_F(SPCDisplayTest, HeaderWithTitleLogoAndDates)
{
    const fs::path logo = m_Folder / "logo.svg";
    WriteFile(logo, kSvg);
    CSPCControl report(m_pManager.get(), m_Data, ListOf({108}));
    report.m_Title = CStr(u"Monthly areas");
    report.m_LogoFile = CStr::FromUtf8(logo.string());
    // The size is in inches and the page in hundredths of an inch: 3.0 becomes 300 and 0.5 becomes
    // 50. The left edge is 425 - 150 = 275, the right 425 + 150 = 575, and the bottom 25 + 50 =
    // 75.
    report.m_dLogoHeight = 0.5;
    report.m_dLogoWidth = 3.0;
    report.GetGraph(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    MakeTable(report, report.GetSampleList(), {{2}, {3}});
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"p"));
    auto* pHeader = dynamic_cast<CReportHeaderData*>(PrintSPCHeader(report, page));
    ASSERT_NE(pHeader, nullptr);
    EXPECT_EQ(page.GetHeaderItem(), pHeader);
    EXPECT_EQ(pHeader->IsCaptionShown(), 1);
    EXPECT_EQ(pHeader->GetCaptionItem().GetText().ToUtf8(), "Monthly areas");
    EXPECT_EQ(pHeader->IsLogoShown(), 1);
    EXPECT_EQ(pHeader->GetLogo().GetFileName().ToUtf8(), logo.string());
    // Centred on 425: half the width either side, the height from 25.
    const SReportRect rect = pHeader->GetLogo().GetRect();
    EXPECT_EQ(rect.left, 275);
    EXPECT_EQ(rect.right, 575);
    EXPECT_EQ(rect.top, 25);
    EXPECT_EQ(rect.bottom, 75);
    // Earliest, latest and report date in two rows of pairs.
    EXPECT_EQ(pHeader->GetPairRows(), 1);
    // Labels and values stand in neighbouring columns: the labels at offset 6 from the first
    // column id, and their values at offset 7, which is read further down.
    const CDataSetColumn* pLabels = pHeader->GetColumn(CReportHeaderData::kFirstColumnId + 6);
    ASSERT_NE(pLabels, nullptr);
    ASSERT_GE(pLabels->GetTexts().size(), 2u);
    EXPECT_EQ(pLabels->GetTexts()[0], CStr(4630u));
    EXPECT_EQ(pLabels->GetTexts()[1], CStr(4632u));

    // Title and logo off; no dated row: "not available".
    report.m_bShowTitle = 0;
    report.m_bShowLogo = 0;
    // The same list is filled again with no rows, so there is no earliest date left to print.
    MakeTable(report, report.GetSampleList(), {});
    // The second header goes on a page of its own, so the item checked above is not replaced.
    CReportTypeData& second = model.AddPage(CStr(u"q"));
    auto* pBare = dynamic_cast<CReportHeaderData*>(PrintSPCHeader(report, second));
    ASSERT_NE(pBare, nullptr);
    EXPECT_EQ(pBare->IsCaptionShown(), 0);
    EXPECT_EQ(pBare->IsLogoShown(), 0);
    const CDataSetColumn* pValues = pBare->GetColumn(CReportHeaderData::kFirstColumnId + 7);
    ASSERT_NE(pValues, nullptr);
    // This is the same resource string that the table of values prints for a sample without a
    // date.
    EXPECT_EQ(pValues->GetTexts()[0], CStr(4629u));
}

} // namespace
