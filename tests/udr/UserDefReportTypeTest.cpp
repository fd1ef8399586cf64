// The user-defined report type: its calculation pass with the slots, the
// keyword list and the numeric-package check, sub-report numbering and
// titles, printing of graphs, tables, summaries and script output, and its
// stored record.
#include <gtest/gtest.h>

#include <sstream>

#include "python/PyWorker.h"
#include "reports/framework/GAD.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "support/TestSupport.h"
#include "udr/ScriptApiModule.h"
#include "udr/UDRScripting.h"
#include "udr/UserDefReportType.h"

namespace {

// Makes a graph result without running a script, with one curve for each entry of yaxes. True puts
// the curve on the left axis and false on the right, so {true, false} gives a graph with two axes.
std::shared_ptr<CUDRSubReport> Graph(const char16_t* title, std::vector<bool> yaxes = {true})
{
    auto graph = std::make_shared<SUDRGraph>();
    graph->title = CStr(title);
    for (bool y : yaxes) {
        SUDRCurve curve;
        curve.name = CStr(u"c");
        curve.yaxis = y;
        curve.points = {{1.0, 2.0}, {2.0, 3.0}};
        graph->curves.push_back(curve);
    }
    auto r = std::make_shared<CUDRSubReport>();
    r->graph = graph;
    return r;
}

// The smallest table that can be printed: one titled table with one column of a heading and a
// value.
std::shared_ptr<CUDRSubReport> Table(const char16_t* title)
{
    auto table = std::make_shared<SUDRTable>();
    table->title = CStr(title);
    table->tables.push_back({CStr(u"t"), {{CStr(u"h"), CStr(u"1")}}});
    auto r = std::make_shared<CUDRSubReport>();
    r->table = table;
    return r;
}

std::shared_ptr<CUDRSubReport> Summary(const char16_t* title)
{
    auto summary = std::make_shared<SUDRSummary>();
    summary->title = CStr(title);
    summary->sections.push_back({CStr(u"s"), {{CStr(u"a"), CStr(u"1")}}});
    auto r = std::make_shared<CUDRSubReport>();
    r->summary = summary;
    return r;
}

// Builds an expected title around a text resource, so that the tests hold whatever the wording of
// the resource is.
CStr Cat(const char16_t* a, UINT id, const char16_t* b)
{
    CStr text(a);
    text += CStr(id);
    text += b;
    return text;
}

// Agrees to each script as long as the object lives. The last run test creates it halfway, after
// checking what happens without a confirmation.
struct SConfirmAll {
    SConfirmAll()
    {
        InstallUDRScripting();
        SetUDRScriptConfirmation([](const CStr&, const CStr&) { return true; });
    }
    ~SConfirmAll() { SetUDRScriptConfirmation(nullptr); }
};

TEST(UserDefReportType, AllSlotsDisabledRunsNoJob)
{
    CUserDefReportType type;
    GADList dataSets;
    // Having nothing to run is not a failure: the pass returns 1, as it does after a successful
    // run.
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(type.GetJobCount(), 0);
    EXPECT_EQ(type.GetSubReportCount(), 0);
    EXPECT_FALSE(type.CalculationFailed());
}

// No slot is enabled here either, yet the pass fails, so the packages are checked regardless of
// the slots.
TEST(UserDefReportType, MissingPackagesGiveTheErrorPageEverywhere)
{
    // The package folders are shared by the whole process. They are saved here and put back right
    // after the run, before an ASSERT could leave the test and make later script tests fail.
    const auto folders = GetPythonPackageFolders();
    SetPythonPackageFolders({halden::test::FreshFolder().string()});
    CUserDefReportType type;
    // An existing result, which must not be printed once the calculation has failed.
    type.GetState()->results[2]->push_back(Graph(u"g"));
    GADList dataSets;
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 0);
    SetPythonPackageFolders(folders);
    EXPECT_TRUE(type.CalculationFailed());
    const auto rows = type.GetErrorList().GetPageRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], CStr(4106));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"p"));
    // The error table takes the place of the sub-report for an index beyond the results as well as
    // for the first, so the message cannot be missed.
    for (int n : {0, 5}) {
        CReportDataItemBase* pItem = type.PrintReport(n, model, page, dataSets, nullptr);
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetKind(), CReportDataItemBase::kTable) << n;
    }
}

TEST(UserDefReportType, KeywordBetweenQuotesEntersTheListAlsoFromADisabledSlot)
{
    CUserDefReportType type;
    auto& scripts = *type.GetState()->scripts;
    // The script names bet between quotes and tplot in a comment without quotes; the list takes up
    // the quoted one alone.
    const auto id = scripts.Add(CStr(u"a"), CStr(u"import zov\nprint(zov.report('bet', 'surface area'))\n# tplot\n"));
    type.GetState()->configs[3]->scriptId = id; // enabled stays 0
    GADList dataSets;
    type.BuildKeywordList(dataSets);
    ASSERT_EQ(type.GetKeywordList().size(), 1u);
    // Each entry pairs a numeric code with the keyword, here 103 with bet.
    EXPECT_EQ(type.GetKeywordList()[0].first, 103);
    EXPECT_EQ(type.GetKeywordList()[0].second, CStr(u"bet"));
    // In interactive mode only the selected slot counts.
    type.SetOverlayFlag(1);
    type.BuildKeywordList(dataSets);
    // The list still held bet from the call before. Finding it empty shows that it is rebuilt each
    // time and not added to.
    EXPECT_TRUE(type.GetKeywordList().empty());
    type.GetState()->configs[3]->interactiveSelection = 1;
    type.BuildKeywordList(dataSets);
    EXPECT_EQ(type.GetKeywordList().size(), 1u);
}

TEST(UserDefReportType, TitlesOfSubReportsSharingAName)
{
    CUserDefReportType type;
    auto& results = type.GetState()->results;
    // The sub-reports are numbered through the slots in order, so slot 0 gives number 0, slot 1
    // numbers 1 and 2, and slot 4 number 3.
    results[0]->push_back(Graph(u"name"));
    results[1]->push_back(Graph(u"name"));
    results[1]->push_back(Table(u"name"));
    results[4]->push_back(Summary(u"alone"));
    ASSERT_EQ(type.GetSubReportCount(), 4);
    // Two graphs share the name, so they get their kind and a running number. The table is the
    // only one of its kind with that name and gets the kind alone, and a name used once stays as
    // it is.
    EXPECT_EQ(type.GetSubReportTitle(0), Cat(u"name (", 5631, u" 1)"));
    EXPECT_EQ(type.GetSubReportTitle(1), Cat(u"name (", 5631, u" 2)"));
    EXPECT_EQ(type.GetSubReportTitle(2), Cat(u"name (", 4439, u")"));
    EXPECT_EQ(type.GetSubReportTitle(3), CStr(u"alone"));
    // An index past the end gives a sub-report with nothing in it, which callers can test without
    // comparing the index first.
    EXPECT_FALSE(type.GetSubReport(4).graph || type.GetSubReport(4).table || type.GetSubReport(4).summary);
}

TEST(UserDefReportType, GraphItemPlacementAndSecondAxis)
{
    CUserDefReportType type;
    type.GetState()->results[0]->push_back(Graph(u"one"));
    type.GetState()->results[0]->push_back(Graph(u"two", {true, false}));
    type.GetState()->results[0]->push_back(Table(u"t"));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"p"));
    GADList dataSets;
    // The cast gives null for an item of another kind, so the assertion after it checks both that
    // something was printed and that it is a graph.
    auto* pFirst = dynamic_cast<CReportGraphData*>(type.PrintReport(0, model, page, dataSets, nullptr));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetRect(), (SReportRect{75, 0, 775, 650}));
    EXPECT_EQ(pFirst->GetAxis(CReportGraphData::kRightAxis), nullptr);
    EXPECT_EQ(pFirst->GetCurveCount(), 1u);
    // The item printed before is handed on to each call.
    auto* pSecond = dynamic_cast<CReportGraphData*>(type.PrintReport(1, model, page, dataSets, pFirst));
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pSecond->GetRect(), (SReportRect{75, 0, 775, 630}));
    // The curve with yaxis false brings in the right axis, which the first graph does not have.
    EXPECT_NE(pSecond->GetAxis(CReportGraphData::kRightAxis), nullptr);
    CReportDataItemBase* pTable = type.PrintReport(2, model, page, dataSets, pSecond);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetKind(), CReportDataItemBase::kTable);
    // Past the end: nothing, the previous item.
    EXPECT_EQ(type.PrintReport(3, model, page, dataSets, pTable), pTable);
}

TEST(UserDefReportType, StoredRecordIsBaseFiveSettingsAndScriptList)
{
    CUserDefReportType type;
    type.GetState()->configs[1]->enabled = 1;
    type.GetState()->configs[1]->name = CStr(u"Pores");
    // The first script of a new list gets id 1, which is used below to find its text again.
    type.GetState()->configs[1]->scriptId = type.GetState()->scripts->Add(CStr(u"s"), CStr(u"print(1)"));
    std::ostringstream os(std::ios::binary);
    ASSERT_NE(type.Write(os), 0);
    const std::string bytes = os.str();
    EXPECT_EQ(bytes.size(), type.GetSize());
    // The script list record ends the record.
    const DWORD listSize = type.GetState()->scripts->GetSize();
    // The size of the list counted back from the end leads to its version byte, 2. This holds only
    // while nothing is written after the script list.
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - listSize]), 2);

    CUserDefReportType read;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.GetState()->configs[1]->name, CStr(u"Pores"));
    EXPECT_EQ(read.GetState()->configs[1]->enabled, 1);
    EXPECT_EQ(read.GetState()->scripts->GetText(1), CStr(u"print(1)"));
    EXPECT_EQ(read.GetOutputName(1), CStr(u"Pores"));
    // Slot 7 does not exist, and the default name is returned instead of reading outside the
    // settings.
    EXPECT_EQ(read.GetOutputName(7), CStr(5652));
    // The slots' interactive editors carry the slots' names.
    EXPECT_EQ(read.GetInteractiveTitle(1), CStr(u"Pores"));
    EXPECT_EQ(read.GetInteractiveTitle(0), CStr(5652));

    // A clone starts with a state of its own and default settings; slots and scripts of the
    // original are not taken along.
    const auto clone = type.Clone(nullptr);
    auto* pClone = dynamic_cast<CUserDefReportType*>(clone.get());
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(pClone->GetState()->configs[1]->enabled, 0);
    EXPECT_EQ(pClone->GetState()->scripts->GetCount(), 0);
    EXPECT_NE(pClone->GetState(), type.GetState());
}

TEST(UserDefReportType, ScriptsRunOnlyWhenConfirmed)
{
    // Installs the scripting without setting a confirmation callback, so the first run has nobody
    // to agree to the script.
    InstallUDRScripting();
    CUserDefReportType type;
    auto& config = *type.GetState()->configs[0];
    config.enabled = 1;
    config.scriptId = type.GetState()->scripts->Add(
        CStr(u"s"), CStr(u"import zov\nzov.graph('G').add('c', [1, 2], [3, 4])\nzov.table('T').addtable('t')"
                         u".addcolumn('h', [1])\nzov.summary('S').add('sec', ['a'], [1])\n"));
    GADList dataSets;
    // Without a confirmation nothing runs: the slot reports it.
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(type.GetJobCount(), 0);
    ASSERT_EQ(type.GetSubReportCount(), 1);
    ASSERT_TRUE(type.GetSubReport(0).output);
    // The refusal appears as the output of the slot, so the report says why it has no results,
    // though the pass itself returned 1.
    EXPECT_EQ(type.GetSubReport(0).output->text, CStr(5648));

    SConfirmAll confirm;
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(type.GetJobCount(), 1);
    // Graph, table and summary come in the order in which the script made them. There are three
    // and not four because a new run replaces the slot's results, including the earlier refusal.
    ASSERT_EQ(type.GetSubReportCount(), 3);
    ASSERT_TRUE(type.GetSubReport(0).graph);
    // A slot that still has its default name is captioned by number, counted from 1: slot 0 is
    // "Script 1".
    EXPECT_EQ(type.GetSubReport(0).graph->title, CStr(u"Script 1: G"));
    EXPECT_TRUE(type.GetSubReport(1).table);
    EXPECT_TRUE(type.GetSubReport(2).summary);
    // A named slot captions its results with its name.
    config.name = CStr(u"Mine");
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(type.GetSubReport(0).graph->title, CStr(u"Mine : G"));
}

} // namespace

namespace {

// Compares nothing beyond the success of writing. It offers the whole type record, the script list
// and one slot's settings as separate fuzz seeds, since each of them has a Read of its own.
TEST(UserDefReportType, RecordSeeds)
{
    CUserDefReportType type;
    type.GetState()->configs[0]->enabled = 1;
    // The slot uses a real script, so the seeds contain a filled entry and not just default
    // values.
    type.GetState()->configs[0]->scriptId = type.GetState()->scripts->Add(CStr(u"s"), CStr(u"import zov\r\n"));
    std::ostringstream os(std::ios::binary);
    ASSERT_NE(type.Write(os), 0);
    halden::test::OfferFuzzSeed("udr_type_record", os.str());
    std::ostringstream list(std::ios::binary);
    ASSERT_NE(type.GetState()->scripts->Write(list), 0);
    halden::test::OfferFuzzSeed("udr_script_list", list.str());
    std::ostringstream config(std::ios::binary);
    ASSERT_NE(type.GetState()->configs[0]->Write(config), 0);
    halden::test::OfferFuzzSeed("udr_slot_config", config.str());
}

} // namespace
