// A process-control report as a user meets it: a control chart of two
// variables over five sample files run in idle time and written by the
// program's report output as PDF beside the samples, read back by poppler.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ParallelQueue.h"
#include "reportui/ReportOutputTest.h"
#include "spc/SPCData.h"
#include "spc/SPCPrint.h"
#include "spc/SPCReport.h"
#include "spc/editors/SPCMenuCommands.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"

namespace fs = std::filesystem;

namespace {

using halden::test::RunTool;

class SPCReportOutputTest : public ReportOutputTest {
protected:
    void SetUp() override
    {
        ReportOutputTest::SetUp();
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        CMakeSPCData::ResetRegistration();
        m_pMaker = std::make_unique<CRirOveMakeSPCData>();
        m_Samples = m_folder / "samples";
        fs::create_directories(m_Samples);
        InstallSPCReportOutput();
    }
    void TearDown() override
    {
        SetSPCOutputSink({});
        m_pMaker.reset();
        CMakeSPCData::ResetRegistration();
        m_pManager.reset();
        ReportOutputTest::TearDown();
    }

    std::unique_ptr<CFileManager> m_pManager;
    std::unique_ptr<CRirOveMakeSPCData> m_pMaker;
    fs::path m_Samples;
};

TEST_F(SPCReportOutputTest, ControlChartOfTwoVariablesToPdf)
{
    const double area[] = {2, 4, 4, 4, 5};
    std::vector<CFileSpec> files;
    for (int i = 0; i < 5; ++i) {
        const CFileSpec spec(CStr::FromUtf8((m_Samples / ("s" + std::to_string(i) + ".SMP")).string()));
        CBaseSPCData data(m_pManager.get(), spec);
        data.SetDate(1700000000 + 86400 * i);
        data.AddItem(CRirOveSPCVariable(108, 760.0, 0.0), area[i]);
        data.AddItem(CRirOveSPCVariable(146, 760.0, 0.0), 10.0 + i);
        ASSERT_TRUE(data.MarkClean());
        files.push_back(spec);
    }
    auto list = std::make_unique<CRirOveSPCVarList>(nullptr);
    list->AddVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    list->AddVariable(CRirOveSPCVariable(146, 760.0, 0.0));
    const CFileSpec dataFile(CStr::FromUtf8((m_folder / "SPC_DATA.dat").string()));
    auto report = std::make_unique<CSPCControl>(m_pManager.get(), dataFile, std::move(list));
    report->GetGraph(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    report->GetGraph(0).m_nCenter = CControlGraph::kCenterMean;
    report->GetGraph(0).m_nLimit = CControlGraph::kLimitSigma;
    report->GetGraph(1).SetVariable(CRirOveSPCVariable(146, 760.0, 0.0));
    report->m_bPrintTable = 1;
    report->GetSampleList().SetFiles(files);
    // A file destination named "*.RPT" in the samples' folder.
    report->GetDest().SetKind(REPORT_DEST_FILE);
    report->GetDest().SetFormat(EXPORT_FILE_PDF);
    report->GetDest().SetFileSpec(CFileSpec(CStr::FromUtf8((m_Samples / "*.RPT").string())));
    const std::string title108 = CRirOveSPCVariable(108, 760.0, 0.0).GraphTitle().ToUtf8();

    CParallelQueue queue(PARALLEL_PRIORITY_4);
    ASSERT_TRUE(queue.AddFunction(new CSPCPrint(std::move(report), std::make_unique<CReportModel>())));
    for (int i = 0; i < 100 && !queue.IsEmpty(); ++i)
        queue.Idle();
    platform::PumpMessages();

    fs::path pdf;
    for (const auto& entry : fs::directory_iterator(m_Samples))
        if (entry.path().stem() == "SPCReport")
            pdf = entry.path();
    ASSERT_FALSE(pdf.empty()) << "no SPCReport file beside the samples";
    const std::string text = RunTool("pdftotext -layout '" + Str(pdf) + "' -");
    EXPECT_NE(text.find(title108.substr(0, 10)), std::string::npos) << text;
    EXPECT_NE(text.find("s4.SMP"), std::string::npos) << text;   // the table of values

    RunTool("pdftoppm -r 60 -png '" + Str(pdf) + "' '" + Str(m_folder / "spc-report") + "'");
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("spc-report-", 0) != 0 || entry.path().extension() != ".png")
            continue;
        KeepPicture(entry.path());
        ++pages;
    }
    EXPECT_GE(pages, 2);   // the charts' page and the table's
}

} // namespace
