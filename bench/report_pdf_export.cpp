// The PDF export of a report model of 50 pages (ten reports of five pages,
// each with a header, a table and texts) through the report view, as Save As
// writes it.
//
// Target: under 5 s per export.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"

namespace {

// Fills a report model, gives it to a report frame under a main window and times the PDF export of
// that frame's view. The model gets ten reports, whose texts lie 950 apart and reach down to
// 3,840, which spreads each report over its five pages. Window creation and the report list come
// before the loop, so a pass is the export alone, each to the same temporary file. Afterwards the
// file is removed and the main window destroyed.
void ExportPdf(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::EnsureWindowSystem();
    InstallReportGraphWindow();
    CWinApp app;
    auto* pMain = new CMDIFrameWnd;
    pMain->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 760), nullptr, 0);
    app.m_pMainWnd = pMain;
    auto model = std::make_unique<CReportModel>();
    for (int r = 0; r < 10; ++r) {
        CReportTypeData& page = model->AddPage(CStr(u"Isotherm Tabular Report"));
        page.AddItem(CReportDataItemBase::kHeader);
        CReportTableData& table = page.AddTableItem();
        table.SetRect({50, 0, 700, 300}, false);
        for (int c = 0; c < 3; ++c) {
            CDataSetColumn& column = model->NewColumn();
            std::vector<double> values;
            for (int i = 0; i < 40; ++i)
                values.push_back(0.01 * i + c);
            column.SetDoubles(values.data(), values.size());
            table.InsertColumnInfo(static_cast<std::uint32_t>(table.GetInfoCount()), CStr(u"Value"), &column);
        }
        for (int p = 1; p < 5; ++p) {
            CReportTextData& text = page.AddTextItem();
            text.SetRect({50, 950 * p, 700, 950 * p + 40}, false);
            text.SetCaptionText(CStr(u"Notes"));
        }
    }
    auto* pFrame = new CReportFrame;
    // Ownership of the model passes on here, so model must not be used below.
    pFrame->CreateReportWindow(pMain, std::move(model), 2);
    CRSysView* pView = pFrame->GetReportView();
    CRSysView::ReportList reports;
    pView->ListReports(reports);
    const std::filesystem::path target = std::filesystem::temp_directory_path() / "halden-bench-report.pdf";
    const CStr path(target.u16string().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(pView->ExportPDF(path, reports));
    std::filesystem::remove(target);
    pMain->DestroyWindow();
    platform::PumpMessages();
    // app outlives the main frame, so its pointer is cleared before app itself is destroyed.
    app.m_pMainWnd = nullptr;
}

} // namespace

// Fixes the count at three passes, as one may take seconds, instead of letting the library choose
// it by time.
BENCHMARK(ExportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
