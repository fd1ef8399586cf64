/*
 * Fills a list with the titles of the model's reports and turns the bar's buttons, a double-click
 * and the Delete key into calls on the report frame. Each row carries its report's pointer as item
 * data, so a selection leads straight to the reports. RefreshList must therefore run again once a
 * report has left the model, as OnDelete does, or a row would keep a stale pointer. The frame and
 * its model are taken once in the constructor and may be null; the list then stays empty.
 */
#include "reportui/reportout/TBRptSel.h"

#include <algorithm>

#include "platform/ui/Gdi.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/WinDefs.h"
#include "reports/model/ReportModel.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"

int ListClientWidth(const CListCtrl& list)
{
    // Takes one edge off each side: a window 200 pixels wide with 2-pixel edges gives 196. A
    // window narrower than its edges gives 0, not a negative width.
    CRect window;
    list.GetWindowRect(&window);
    return std::max(0, window.Width() - 2 * GetSystemMetrics(SM_CXEDGE));
}

CTBRptSel::CTBRptSel(CReportFrame* pFrame)
    : m_pFrame(pFrame), m_pModel(pFrame != nullptr ? pFrame->GetModel() : nullptr)
{
    m_pParentWnd = pFrame;
}

CTBRptSel::~CTBRptSel()
{
    // A window still open is destroyed here, while messages sent during its teardown can still
    // reach this class's overrides.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CListCtrl* CTBRptSel::GetList() const { return static_cast<CListCtrl*>(GetDlgItem(IDC_REPORTS)); }

BOOL CTBRptSel::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CListCtrl* pList = GetList()) {
        pList->InsertColumn(0, u"Reports", LVCFMT_LEFT, std::max(0, ListClientWidth(*pList) - 14));
        pList->InsertColumn(1, u"V", LVCFMT_LEFT, 0);
    }
    RefreshList();
    return TRUE;
}

void CTBRptSel::RefreshList()
{
    CListCtrl* pList = GetList();
    if (m_pModel == nullptr || pList == nullptr)
        return;
    pList->DeleteAllItems();
    int nWidest = 0;
    CClientDC dc(pList);
    for (std::size_t i = 0; i < m_pModel->GetPageCount(); ++i) {
        CReportTypeData* pReport = m_pModel->GetPage(i);
        // Null pages get no row, so a row's index can differ from the page's index; use the item
        // data to find the report.
        if (pReport == nullptr)
            continue;
        const std::u16string title = pReport->GetTitle().ToU16String();
        pList->InsertItem(pList->GetItemCount(), title.c_str(), reinterpret_cast<LPARAM>(pReport));
        nWidest = std::max(nWidest, static_cast<int>(dc.GetTextExtent(title).cx));
    }
    // A widest title of 120 pixels gives a column of 130; an empty list leaves 10.
    pList->SetColumnWidth(0, nWidest + 10);
    if (CWnd* pSaveAs = GetDlgItem(IDC_SAVE_AS))
        pSaveAs->EnableWindow(pList->GetItemCount() > 0 && CRSysView::IsSaveAsAllowed());
}

std::vector<CReportTypeData*> CTBRptSel::GetSelectedReports() const
{
    std::vector<CReportTypeData*> reports;
    CListCtrl* pList = GetList();
    if (pList == nullptr)
        return reports;
    // The search starts before the first row at -1 and ends when GetNextItem returns -1.
    for (int i = pList->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = pList->GetNextItem(i, LVNI_SELECTED))
        reports.push_back(reinterpret_cast<CReportTypeData*>(pList->GetItemData(i)));
    return reports;
}

void CTBRptSel::OnShow()
{
    const std::vector<CReportTypeData*> reports = GetSelectedReports();
    // Needs no null test on the frame: rows exist only when a model, and so a frame, was given,
    // and without rows nothing is selected.
    for (CReportTypeData* pReport : reports)
        m_pFrame->SelectReport(pReport);
    if (!reports.empty() && m_pFrame->GetReportView() != nullptr)
        m_pFrame->GetReportView()->ActivateReport(reports.front());
}

void CTBRptSel::OnDelete()
{
    const std::vector<CReportTypeData*> reports = GetSelectedReports();
    if (reports.empty())
        return;
    CRptDeleteConfirm confirm(this);
    if (confirm.DoModal() != IDOK)
        return;
    // Works on the copy taken before the question, so the rows are not read again until
    // RefreshList rebuilds them.
    for (CReportTypeData* pReport : reports)
        m_pFrame->DeleteReport(pReport);
    RefreshList();
}

void CTBRptSel::OnHide()
{
    for (CReportTypeData* pReport : GetSelectedReports())
        m_pFrame->HideReport(pReport);
}

BOOL CTBRptSel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SHOW:
        OnShow();
        return TRUE;
    case IDC_DELETE:
        OnDelete();
        return TRUE;
    case IDC_HIDE:
        OnHide();
        return TRUE;
    case IDC_SAVE_AS:
        if (m_pFrame != nullptr)
            m_pFrame->OnCmdMsg(CRSysView::ID_FILE_SAVE_AS, 0);
        return TRUE;
    case IDC_PRINT:
        if (m_pFrame != nullptr)
            m_pFrame->OnCmdMsg(CRSysView::ID_FILE_PRINT, 0);
        return TRUE;
    case IDC_STYLES:
        if (m_pFrame != nullptr)
            m_pFrame->RefreshStyles();
        return TRUE;
    case IDC_CLOSE:
        // Posted, not sent, so this handler returns before the frame starts to close.
        if (m_pFrame != nullptr && m_pFrame->GetSafeHwnd() != nullptr)
            m_pFrame->PostMessage(WM_CLOSE);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CTBRptSel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader != nullptr && static_cast<UINT>(wParam) == IDC_REPORTS && pHeader->code == NM_DBLCLK) {
        OnShow();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CTBRptSel::PreTranslateMessage(MSG* pMsg)
{
    const CListCtrl* pList = GetList();
    // GetKeyState is negative while a key is down, so only a plain Delete with the list itself as
    // target counts; Ctrl+Delete and Shift+Delete go on to the dialog.
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && pList != nullptr &&
        pMsg->hwnd == pList->GetSafeHwnd() && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
        OnDelete();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CTBRptSel::OnSize(UINT type, int cx, int cy)
{
    CWnd* pStyles = GetDlgItem(IDC_STYLES);
    CWnd* pClose = GetDlgItem(IDC_CLOSE);
    if (pStyles == nullptr || pClose == nullptr)
        return;
    CRect styles;
    pStyles->GetWindowRect(&styles);
    ScreenToClient(&styles);
    // With the Styles button's bottom at 200 and a height of 20, a client height under 240 moves
    // nothing, which keeps Close from sliding up over Styles.
    if (cy < styles.bottom + 2 * styles.Height())
        return;
    CDialog::OnSize(type, cx, cy);
    CRect close;
    pClose->GetWindowRect(&close);
    ScreenToClient(&close);
    CRect client;
    GetClientRect(&client);
    // Only the top changes: a client height of 300 and a button height of 20 put it at 272, 8
    // pixels above the bottom edge.
    pClose->MoveWindow(close.left, client.Height() - close.Height() - 8, close.Width(), close.Height(), TRUE);
}
