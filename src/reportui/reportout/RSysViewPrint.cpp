// Printing of the report view: the print run over the print framework of the
// window layer, the page counting shared with the PDF export, the preview.
#include <algorithm>

#include "core/Logger.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/WinConst.h"
#include "reports/model/ReportModel.h"
#include "reportui/ReportTextStreams.h"
#include "reportui/ReportTypeWin.h"
#include "reportui/reportout/RSPrintDlg.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"

namespace {

constexpr char16_t kPrintWindowTitle[] = u"Temp Printing Report";

void PostNoPrinter()
{
    LogPostError(CStr(u"No printer is installed: the reports were not printed."));
}

} // namespace

// Gives each report its own window and a run of consecutive page numbers from 0. Page counts of 3,
// 0 and 2 give first pages 0, 3 and 3 and a total of 5. Reports that HasReport rejects, or whose
// window can't be created, take up no numbers.
int CRSysView::LayOutPrintWindows(CDC* pDC, const CRect& page, const char16_t* title)
{
    ReleasePrintWindows();
    int nTotal = 0;
    for (CReportTypeData* pReport : m_printList) {
        if (!HasReport(pReport))
            continue;
        PrintWindow entry;
        entry.pWindow = std::make_unique<CReportTypeWin>(2);
        if (!entry.pWindow->Create(CStr(title), CRect(), this))
            continue;
        entry.pWindow->Link(pReport);
        entry.pWindow->RespondToChange(0);
        // The page rectangle is set before the pages are counted.
        entry.pWindow->SetupPrintPage(pDC, page);
        entry.nPageCount = std::max(0, entry.pWindow->GetPageCount(pDC));
        entry.nFirstPage = nTotal;
        nTotal += entry.nPageCount;
        m_printWindows.push_back(std::move(entry));
    }
    return nTotal;
}

// Unlinks each report before its window is destroyed. With no windows it does nothing, so
// LayOutPrintWindows can call it before every layout.
void CRSysView::ReleasePrintWindows()
{
    for (PrintWindow& entry : m_printWindows) {
        if (!entry.pWindow)
            continue;
        entry.pWindow->Unlink();
        if (entry.pWindow->GetSafeHwnd() != nullptr)
            entry.pWindow->DestroyWindow();
    }
    m_printWindows.clear();
}

// Finds the window whose range holds the page and passes both the number within the report and the
// number in the whole run. With a first page of 3, page 4 is drawn as the report's page 1. A
// report without pages has an empty range and never matches.
bool CRSysView::DrawAbsolutePage(CDC* pDC, int nPage)
{
    for (PrintWindow& entry : m_printWindows) {
        if (nPage >= entry.nFirstPage && nPage < entry.nFirstPage + entry.nPageCount) {
            entry.pWindow->DrawPage(pDC, nPage - entry.nFirstPage, nPage);
            return true;
        }
    }
    return false;
}

bool CRSysView::WriteAbsolutePageText(CWideTextStream& stream, int nPage)
{
    for (PrintWindow& entry : m_printWindows) {
        if (nPage >= entry.nFirstPage && nPage < entry.nFirstPage + entry.nPageCount) {
            entry.pWindow->WritePageText(stream, nPage - entry.nFirstPage, nPage);
            return true;
        }
    }
    return false;
}

void CRSysView::SetPrintList(const ReportList& reports) { m_printList = reports; }

// Does more than count: it leaves the laid-out windows in m_printWindows for the drawing and text
// calls. The caller sets the print list first, passes a valid device context and releases the
// windows afterwards.
int CRSysView::CountPages(CDC* pDC)
{
    const CRect page(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    return LayOutPrintWindows(pDC, page, kPrintWindowTitle);
}

void CRSysView::Print()
{
    if (m_bUnderWay)
        return;
    if (platform::GetPrinterNames().empty()) {
        PostNoPrinter();
        return;
    }
    m_bUnderWay = true;
    m_nPageCounter = 0;
    // With m_bDirect false, OnPreparePrinting shows the print dialog, which supplies the reports
    // and the printer.
    m_bDirect = false;
    CPrintInfo info;
    const int nResult = platform::RunPrintJob(*this, info);
    m_bUnderWay = false;
    if (nResult == platform::PRINT_NO_PRINTER)
        PostNoPrinter();
}

void CRSysView::PrintToDefaultPrinter()
{
    ReportList reports;
    ListReports(reports);
    // Has to be set before PrintReports, which copies it into the print info; no dialog then
    // replaces the list made here.
    m_bDirect = true;
    m_nPageCounter = 0;
    if (platform::GetDefaultPrinterName().empty()) {
        PostNoPrinter();
        return;
    }
    if (PrintReports(reports) == platform::PRINT_NO_PRINTER)
        PostNoPrinter();
}

// The list given here is final only in direct mode; otherwise the choice made in the dialog
// overwrites it in OnPreparePrinting.
int CRSysView::PrintReports(const ReportList& reports)
{
    SetPrintList(reports);
    CPrintInfo info;
    info.m_bDirect = m_bDirect ? TRUE : FALSE;
    return platform::RunPrintJob(*this, info);
}

void CRSysView::PrintPreview()
{
    if (m_bUnderWay)
        return;
    m_bUnderWay = true;
    m_bDirect = false;
    CPrintInfo info;
    if (platform::RunPrintPreview(this, *this, info) == platform::PRINT_NO_PRINTER)
        PostNoPrinter();
    m_bUnderWay = false;
}

BOOL CRSysView::OnPreparePrinting(CPrintInfo& info)
{
    if (m_bDirect) {
        info.m_bDirect = TRUE;
        return TRUE;
    }
    CRSPrintDlg dialog(this, this);
    if (dialog.DoModal() != IDOK) {
        m_bUnderWay = false;
        return FALSE;
    }
    ReportList chosen;
    dialog.GetSelectedReports(chosen);
    SetPrintList(chosen);
    info.m_strPrinter = dialog.GetPrinterName();
    info.m_nCopies = dialog.GetCopies();
    if (dialog.WantsPreview() && !info.m_bPreview) {
        // The preview runs over the chosen reports instead of the print.
        CPrintInfo preview = info;
        // Marked as direct in both places, so that OnPreparePrinting returns early for this
        // preview instead of opening the dialog a second time. The copy keeps the chosen printer
        // and number of copies.
        preview.m_bDirect = TRUE;
        m_bDirect = true;
        platform::RunPrintPreview(this, *this, preview);
        m_bDirect = false;
        return FALSE;
    }
    return TRUE;
}

void CRSysView::OnBeginPrinting(CDC* pDC, CPrintInfo& info)
{
    info.m_rectDraw = CRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    const int nTotal = LayOutPrintWindows(pDC, info.m_rectDraw, kPrintWindowTitle);
    // The last page is inclusive: with a minimum of 1 and 5 pages the maximum is 1 + 5 - 1 = 5.
    info.m_nMaxPage = info.m_nMinPage + static_cast<UINT>(nTotal) - 1;
    info.m_nCurPage = info.m_nMinPage;
}

void CRSysView::OnPrint(CDC* pDC, CPrintInfo& info)
{
    pDC->SetBkMode(TRANSPARENT);
    // The framework counts from m_nMinPage, the windows from 0. The page counter moves on only
    // when a window took the page.
    const int nPage = static_cast<int>(info.m_nCurPage - info.m_nMinPage);
    if (DrawAbsolutePage(pDC, nPage))
        m_nPageCounter = nPage + 1;
}

void CRSysView::OnEndPrinting(CDC*, CPrintInfo& info)
{
    ReleasePrintWindows();
    // After a preview the flag is left to the method that started the run, which clears it when
    // the preview call returns.
    if (!info.m_bPreview)
        m_bUnderWay = false;
    m_bSaveAs = false;
}
