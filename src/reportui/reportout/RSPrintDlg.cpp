/*
 * Lets the user choose reports, a printer and a number of copies, and keeps the answer in members
 * that can be read once the dialog's controls are gone. OnInitDialog fills the controls, and the
 * choice buttons pass a test to SelectWhere, which sets the list's selection. Print and preview
 * both go through TakeChoice, which alone copies the controls into the members. Both end with
 * IDOK, so the caller must ask WantsPreview to tell them apart.
 */
#include "reportui/reportout/RSPrintDlg.h"

#include <algorithm>

#include "core/Logger.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/WinConst.h"
#include "reports/model/ReportModel.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "reportui/reportout/TBRptSel.h"

namespace {

constexpr int kMaxCopies = 999;

} // namespace

CRSPrintDlg::CRSPrintDlg(CRSysView* pView, CWnd* pParent) : CDialog(kTemplateId, pParent), m_pView(pView) {}

CListCtrl* CRSPrintDlg::GetList() const { return static_cast<CListCtrl*>(GetDlgItem(IDC_REPORTS)); }

BOOL CRSPrintDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* pPrinters = static_cast<CComboBox*>(GetDlgItem(IDC_PRINTER))) {
        const std::u16string defaultName = platform::GetDefaultPrinterName();
        // Position 0 is the fallback when the default printer is not among the names. With names
        // A, B and C and the default C it becomes 2, which fits the box as long as the box keeps
        // the order of insertion.
        int nDefault = 0;
        const std::vector<std::u16string> names = platform::GetPrinterNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            pPrinters->AddString(names[i].c_str());
            if (names[i] == defaultName)
                nDefault = static_cast<int>(i);
        }
        pPrinters->SetCurSel(nDefault);
    }
    SetDlgItemInt(IDC_COPIES, 1);
    CListCtrl* pList = GetList();
    CReportModel* pModel = m_pView != nullptr ? m_pView->GetModel() : nullptr;
    if (pList != nullptr && pModel != nullptr) {
        pList->InsertColumn(0, u"Reports", LVCFMT_LEFT, ListClientWidth(*pList));
        pList->DeleteAllItems();
        // Null pages get no row, so a row number may differ from the page index. Each row
        // therefore carries its report's pointer as item data, and later steps read that.
        for (std::size_t i = 0; i < pModel->GetPageCount(); ++i)
            if (CReportTypeData* pReport = pModel->GetPage(i))
                pList->InsertItem(pList->GetItemCount(), pReport->GetTitle().GetString(),
                                  reinterpret_cast<LPARAM>(pReport));
    }
    SelectWhere([](CRSysView& view, CReportTypeData* p) {
        return view.GetFrame() != nullptr && view.GetFrame()->IsReportSelected(p);
    });
    return TRUE;
}

// Sets every row on or off, so a new choice replaces the old one. The test is a plain function
// pointer and its lambdas cannot capture; the view is passed as an argument instead. A null test
// clears the selection.
void CRSPrintDlg::SelectWhere(bool (*pTest)(CRSysView&, CReportTypeData*))
{
    CListCtrl* pList = GetList();
    if (pList == nullptr)
        return;
    for (int i = 0; i < pList->GetItemCount(); ++i) {
        auto* pReport = reinterpret_cast<CReportTypeData*>(pList->GetItemData(i));
        const bool bOn = pTest != nullptr && m_pView != nullptr && pTest(*m_pView, pReport);
        pList->SetItemState(i, bOn ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

BOOL CRSPrintDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the control's ID; the high word can hold a notification code.
    switch (LOWORD(wParam)) {
    case IDC_ALL:
        SelectWhere([](CRSysView&, CReportTypeData*) { return true; });
        return TRUE;
    case IDC_NONE:
        SelectWhere(nullptr);
        return TRUE;
    case IDC_SELECTED:
        SelectWhere([](CRSysView& view, CReportTypeData* p) {
            return view.GetFrame() != nullptr && view.GetFrame()->IsReportSelected(p);
        });
        return TRUE;
    case IDC_SHOWN:
        SelectWhere([](CRSysView& view, CReportTypeData* p) { return view.IsCurrentReport(p); });
        return TRUE;
    case IDC_PREVIEW:
        if (TakeChoice()) {
            // Set only after a valid choice, so an attempt without reports leaves it false. The
            // dialog is ended directly because OnOK would take the choice a second time.
            m_bPreview = true;
            EndDialog(IDOK);
        }
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

bool CRSPrintDlg::TakeChoice()
{
    CListCtrl* pList = GetList();
    std::vector<CReportTypeData*> chosen;
    if (pList != nullptr)
        for (int i = pList->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = pList->GetNextItem(i, LVNI_SELECTED))
            chosen.push_back(reinterpret_cast<CReportTypeData*>(pList->GetItemData(i)));
    // The reports are gathered in a local list and tested first, so a refused attempt changes none
    // of the members.
    if (chosen.empty()) {
        LogPostError(CStr(u"No reports selected!"), this);
        return false;
    }
    m_chosen = std::move(chosen);
    if (auto* pPrinters = static_cast<CComboBox*>(GetDlgItem(IDC_PRINTER))) {
        const int nSel = pPrinters->GetCurSel();
        m_strPrinter = nSel >= 0 ? pPrinters->GetLBText(nSel) : std::u16string();
    }
    BOOL bRead = FALSE;
    const UINT nCopies = GetDlgItemInt(IDC_COPIES, &bRead, FALSE);
    // Limits the number to 1 through 999: 0 becomes 1 and 1200 becomes 999. Text that cannot be
    // read as a number counts as 1.
    m_nCopies = bRead ? std::clamp(static_cast<int>(nCopies), 1, kMaxCopies) : 1;
    return true;
}

void CRSPrintDlg::OnOK()
{
    if (TakeChoice())
        CDialog::OnOK();
}

// Replaces whatever the caller's list held; the report pointers are copied, not the reports.
void CRSPrintDlg::GetSelectedReports(std::vector<CReportTypeData*>& reports) const
{
    reports = m_chosen;
}
