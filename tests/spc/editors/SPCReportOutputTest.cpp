// The process-control report in the table of report outputs (a report of
// many samples, outside a sample's list): a control chart of two variables
// over five sample files run in idle time and written by the program's
// report output as PDF beside the samples, read back by poppler.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ParallelQueue.h"
#include "reportui/ReportOutputTest.h"
#include "spc/SPCData.h"
#include "spc/SPCPrint.h"
#include "spc/SPCReport.h"
#include "spc/editors/SPCEditors.h"
#include "spc/editors/SPCMenuCommands.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"

namespace fs = std::filesystem;

namespace {

// The file manager and the process-control data the report reads, with
// the report output installed; all taken back with it.
struct SSPCRun {
    SSPCRun()
    {
        CMakeSPCData::ResetRegistration();
        pMaker = std::make_unique<CRirOveMakeSPCData>();
        InstallSPCEditors();
    }
    ~SSPCRun()
    {
        SetSPCOutputSink({});
        pMaker.reset();
        CMakeSPCData::ResetRegistration();
        pManager.reset();
    }
    std::unique_ptr<CFileManager> pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
    std::unique_ptr<CRirOveMakeSPCData> pMaker;
};

// A control chart of two variables over five sample files, to a PDF file
// destination named "*.RPT" in the samples' folder.
void PrintControlChart(SReportOutputRun& run)
{
    auto data = std::make_shared<SSPCRun>();
    run.keep = data;
    const fs::path samples = run.folder / "samples";
    fs::create_directories(samples);
    const double area[] = {2, 4, 4, 4, 5};
    std::vector<CFileSpec> files;
    for (int i = 0; i < 5; ++i) {
        const CFileSpec spec(CStr::FromUtf8((samples / ("s" + std::to_string(i) + ".SMP")).string()));
        CBaseSPCData sample(data->pManager.get(), spec);
        sample.SetDate(1700000000 + 86400 * i);
        sample.AddItem(CRirOveSPCVariable(108, 760.0, 0.0), area[i]);
        sample.AddItem(CRirOveSPCVariable(146, 760.0, 0.0), 10.0 + i);
        ASSERT_TRUE(sample.MarkClean());
        files.push_back(spec);
    }
    auto list = std::make_unique<CRirOveSPCVarList>(nullptr);
    list->AddVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    list->AddVariable(CRirOveSPCVariable(146, 760.0, 0.0));
    const CFileSpec dataFile(CStr::FromUtf8((run.folder / "SPC_DATA.dat").string()));
    auto report = std::make_unique<CSPCControl>(data->pManager.get(), dataFile, std::move(list));
    report->GetGraph(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    report->GetGraph(0).m_nCenter = CControlGraph::kCenterMean;
    report->GetGraph(0).m_nLimit = CControlGraph::kLimitSigma;
    report->GetGraph(1).SetVariable(CRirOveSPCVariable(146, 760.0, 0.0));
    report->m_bPrintTable = 1;
    report->GetSampleList().SetFiles(files);
    report->GetDest().SetKind(REPORT_DEST_FILE);
    report->GetDest().SetFormat(EXPORT_FILE_PDF);
    report->GetDest().SetFileSpec(CFileSpec(CStr::FromUtf8((samples / "*.RPT").string())));
    const std::string title108 = CRirOveSPCVariable(108, 760.0, 0.0).GraphTitle().ToUtf8();

    CParallelQueue queue(PARALLEL_PRIORITY_4);
    ASSERT_TRUE(queue.AddFunction(new CSPCPrint(std::move(report), std::make_unique<CReportModel>())));
    for (int i = 0; i < 100 && !queue.IsEmpty(); ++i)
        queue.Idle();
    platform::PumpMessages();

    for (const auto& entry : fs::directory_iterator(samples))
        if (entry.path().stem() == "SPCReport")
            run.pdf = entry.path();
    ASSERT_FALSE(run.pdf.empty()) << "no SPCReport file beside the samples";
    run.stem = "spc";
    run.inPdf = {title108.substr(0, 10), "s4.SMP" /* the table of values */};
    run.nDpi = 60;
    run.nMinPages = 2;   // the charts' page and the table's
}

const std::vector<SReportOutputCase> kProcessControlRows = {
    {"ProcessControl", {}, PrintControlChart},
};

TEST_P(ReportOutputTable, IsWrittenAsTheUserMeetsIt) { RunReportOutput(GetParam()); }

INSTANTIATE_TEST_SUITE_P(ProcessControl, ReportOutputTable, ::testing::ValuesIn(kProcessControlRows),
                         ReportOutputName);

} // namespace
