// The user-defined report in the table of report outputs: a sample's
// measured isotherm handed to a small script that makes two graphs, a table
// and a summary of one name; the pages printed into a report model, shown
// in the report window and written as PDF and text through the program's
// own writers, read back with poppler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportOutputTest.h"
#include "reportui/reportout/RSysView.h"
#include "storage/ReportDest.h"
#include "support/SurfaceAreaTestSupport.h"
#include "udr/ScriptApiModule.h"
#include "udr/UDRScripting.h"
#include "udr/UserDefReportType.h"

namespace {

// A sample that gives scripts its own values besides its data set.
class CScriptedSample : public IReportSample, public IScriptSampleValues {
public:
    CReportOptionsBase* GetReportOptions() override { return nullptr; }
    CFileSpec GetSampleFileSpec() const override { return CFileSpec(CStr(u"/samples/MCM-41 N2 77K.SMP")); }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD&) override { return 0; }
    CStr GetPromptValue(int i) const override { return i == 1 ? CStr(u"MCM-41, N2 at 77 K") : CStr(); }
    CStr GetSampleDescription() const override { return CStr(u"MCM-41 lot 3"); }
    double GetSampleMass() const override { return 1.0; }
    double GetSampleDensity() const override { return 2.2; }
    double GetMolecularWeight() const override { return 28.0134; }
    double GetWarmFreeSpace() const override { return 21.5; }
    double GetColdFreeSpace() const override { return 60.25; }
};

constexpr const char16_t* kScript =
    u"import zov\r\n"
    u"p, q, n, wfs, cfs, mass, desc = zov.isotherm()\r\n"
    u"zov.graph('Pores', 'Relative pressure', 'Quantity').add('adsorption', p[:n], q[:n])\r\n"
    u"zov.graph('Pores', 'Relative pressure', 'Quantity').add('scaled', p[:n], q[:n] / q.max())\r\n"
    u"zov.table('Pores').addtable('points').addcolumn('p/po', p[:n]).addcolumn('q', q[:n])\r\n"
    u"zov.summary('Totals').add('isotherm', ['points', 'largest quantity', 'sample'],\r\n"
    u"                          [str(n), '%.3f' % q.max(), desc])\r\n";

std::string Cat(const char* a, UINT id, const char* b)
{
    return std::string(a) + CStr(id).ToUtf8() + b;
}

// The user-defined type and what it runs on; the script's confirmation
// is taken back with it.
struct SUDRRun {
    ~SUDRRun() { SetUDRScriptConfirmation(nullptr); }
    CScriptedSample sample;
    GADList list;
    std::unique_ptr<CUserDefReportType> type = std::make_unique<CUserDefReportType>();
    std::vector<std::string> asked;
};

void PrintUserDefined(SReportOutputRun& run)
{
    InstallUDRScripting();
    auto data = std::make_shared<SUDRRun>();
    run.keep = data;
    SetUDRScriptConfirmation([pAsked = &data->asked](const CStr& name, const CStr&) {
        pAsked->push_back(name.ToUtf8());
        return true;
    });
    CUserDefReportType& type = *data->type;
    auto& config = *type.GetState()->configs[0];
    config.enabled = 1;
    config.scriptId = type.GetState()->scripts->Add(CStr(u"pores.py"), CStr(kScript));
    config.name = CStr(u"Pores");

    ASSERT_TRUE(data->list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &data->sample)));
    ASSERT_EQ(type.DoPlotReport(data->list, 1), 1);
    // The script is shown before it runs.
    EXPECT_EQ(data->asked, (std::vector<std::string>{"pores.py"}));
    ASSERT_EQ(type.GetSubReportCount(), 4);

    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"MCM-41 N2 77K.SMP"));
    std::vector<std::string> titles;
    for (int s = 0; s < type.GetSubReportCount(); ++s)
        titles.push_back(type.GetSubReportTitle(s).ToUtf8());
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(type, *run.model, data->list));
    const std::string graphTitle = "Pores : Pores";
    EXPECT_EQ(titles, (std::vector<std::string>{Cat((graphTitle + " (").c_str(), 5631, " 1)"),
                                                 Cat((graphTitle + " (").c_str(), 5631, " 2)"),
                                                 Cat((graphTitle + " (").c_str(), 4439, ")"), "Pores : Totals"}));

    // The values the summary must show, from the file itself.
    double largest = 0.0;
    int count = 0;
    for (const auto& point : halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json")) {
        if (point.bDes)
            continue;
        largest = std::max(largest, point.q * 22.414);
        ++count;
    }
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.3f", largest);

    run.stem = "udr";
    run.inText = {expected, "MCM-41 lot 3", "largest quantity"};
    // The graph pages carry the graph's title, axis label and curve names;
    // table and summary pages name their tables and sections.
    run.inPdf = {"Pores : Pores", "Relative pressure", "adsorption", "scaled", "points", "isotherm",
                 expected, std::to_string(count), "MCM-41 lot 3", "p/po"};
    run.nPages = 4;
    run.check = [titles, pdf = run.folder / "udr.pdf"](CRSysView* pView, const std::string&, const std::string&) {
        const std::string info = halden::test::RunTool("pdfinfo '" + pdf.string() + "'");
        EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+4\n)"))) << info;
        // The window's tabs name the pages.
        ASSERT_NE(pView, nullptr);
        std::vector<std::string> tabs;
        for (int i = 0; pView->GetTabCtrl().GetTabReport(i) != nullptr; ++i)
            tabs.push_back(pView->GetTabCtrl().GetTabReport(i)->GetTitle().ToUtf8());
        EXPECT_EQ(tabs, titles);
    };
}

const std::vector<SReportOutputCase> kUserDefinedRows = {
    {"UserDefined", {RC_USER_DEFINED}, PrintUserDefined},
};

TEST_P(ReportOutputTable, IsWrittenAsTheUserMeetsIt) { RunReportOutput(GetParam()); }

INSTANTIATE_TEST_SUITE_P(UserDefined, ReportOutputTable, ::testing::ValuesIn(kUserDefinedRows), ReportOutputName);

TEST(ReportOutputTables, UserDefinedHoldsItsKinds) { ExpectReportOutputTableCovers("UserDefined", kUserDefinedRows); }

} // namespace
