// A user-defined report as a user meets it: a sample's measured isotherm
// handed to a small script that makes two graphs, a table and a summary of
// one name; the pages printed into a report model, shown in the report
// window and written as PDF and text through the program's own writers,
// read back with poppler.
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
#include "udr/UserDefReportType.h"

namespace fs = std::filesystem;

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

using UDRReportOutputTest = ReportOutputTest;

TEST_F(UDRReportOutputTest, AScriptsGraphsTableAndSummaryReachPdfAndText)
{
    InstallUDRScriptApiModule();
    std::vector<std::string> asked;
    SetUDRScriptConfirmation([&](const CStr& name, const CStr&) {
        asked.push_back(name.ToUtf8());
        return true;
    });
    auto type = std::make_unique<CUserDefReportType>();
    auto& config = *type->GetState()->configs[0];
    config.enabled = 1;
    config.scriptId = type->GetState()->scripts->Add(CStr(u"pores.py"), CStr(kScript));
    config.name = CStr(u"Pores");

    CScriptedSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &sample)));
    ASSERT_EQ(type->DoPlotReport(list, 1), 1);
    // The script is shown before it runs.
    EXPECT_EQ(asked, (std::vector<std::string>{"pores.py"}));
    ASSERT_EQ(type->GetSubReportCount(), 4);

    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"MCM-41 N2 77K.SMP"));
    std::vector<std::string> titles;
    for (int s = 0; s < type->GetSubReportCount(); ++s) {
        titles.push_back(type->GetSubReportTitle(s).ToUtf8());
        CReportTypeData& page = model->AddPage(type->GetSubReportTitle(s));
        page.AddItem(CReportDataItemBase::kHeader);
        ASSERT_NE(type->PrintReport(s, *model, page, list, nullptr), nullptr) << s;
    }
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

    auto* pFrame = new CReportFrame;
    ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
    pFrame->MoveWindow(0, 0, 960, 900, TRUE);
    pFrame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    CRSysView& view = *pFrame->GetReportView();
    // The window's tabs name the pages.
    std::vector<std::string> tabs;
    for (int i = 0; view.GetTabCtrl().GetTabReport(i) != nullptr; ++i)
        tabs.push_back(view.GetTabCtrl().GetTabReport(i)->GetTitle().ToUtf8());
    EXPECT_EQ(tabs, titles);

    const fs::path text = m_folder / "udr.txt";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(text.u16string().c_str()))));
    const std::string written = ReadUtf16(text);
    EXPECT_NE(written.find(expected), std::string::npos) << written;
    EXPECT_NE(written.find("MCM-41 lot 3"), std::string::npos) << written;
    EXPECT_NE(written.find("largest quantity"), std::string::npos) << written;

    const fs::path pdf = m_folder / "udr.pdf";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    const std::string info = halden::test::RunTool("pdfinfo '" + Str(pdf) + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+4\n)"))) << info;
    const std::string pdfText = halden::test::RunTool("pdftotext -layout '" + Str(pdf) + "' -");
    // The graph pages carry the graph's title, axis label and curve names;
    // table and summary pages name their tables and sections.
    for (const char* title : {"Pores : Pores", "Relative pressure", "adsorption", "scaled", "points", "isotherm"})
        EXPECT_NE(pdfText.find(title), std::string::npos) << title << "\n" << pdfText;
    EXPECT_NE(pdfText.find(expected), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find(std::to_string(count)), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find("MCM-41 lot 3"), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find("p/po"), std::string::npos) << pdfText;

    // The graph page as a picture.
    halden::test::RunTool("pdftoppm -r 96 -png -f 2 -l 2 '" + Str(pdf) + "' '" + Str(m_folder / "udr-report") + "'");
    for (const char* name : {"udr-report-2.png", "udr-report-02.png"})
        if (fs::exists(m_folder / name))
            KeepPicture(m_folder / name);
    pFrame->DestroyWindow();
    SetUDRScriptConfirmation(nullptr);
}

} // namespace
