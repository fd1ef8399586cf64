// The window part of the report view: tabs, splitter, focus.
#include "reportui/reportout/RSysView.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/WinConst.h"
#include "reports/model/ReportModel.h"
#include "reportui/RSysSplitterWnd.h"
#include "reportui/ReportTypeWin.h"
#include "reportui/reportout/ReportFrame.h"

namespace {

// The tab control's ragged-right style.
constexpr DWORD kRaggedRight = 0x0800;

} // namespace

CRSysView::CRSysView(CReportFrame* pFrame) : m_pFrame(pFrame) { m_tab.SetNotify(this); }

// The tab control's link to the view is cut first, so that no tab event reaches a view being torn
// down. The splitter is released while m_tab still exists, because ShowReport gave it the address
// of the tab control's focus item.
CRSysView::~CRSysView()
{
    m_tab.SetNotify(nullptr);
    ReleasePrintWindows();
    m_pSplitter.reset();
}

CReportModel* CRSysView::GetModel() const { return m_pFrame != nullptr ? m_pFrame->GetModel() : nullptr; }

BOOL CRSysView::CreateView(CWnd* pParent, const RECT& rect, UINT nId)
{
    return Create(nullptr, u"Report View", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nId);
}

// A result of -1 makes the creation of the window fail. A new view starts with the placeholder tab
// until reports are added.
int CRSysView::OnCreate()
{
    if (CView::OnCreate() == -1)
        return -1;
    SetWindowText(u"Report View");
    if (!m_tab.Create(WS_CHILD | WS_VISIBLE | kRaggedRight, CRect(), this, kTabControlId))
        return -1;
    ShowNoSelection();
    return 0;
}

void CRSysView::OnDestroy()
{
    // Has to come before the tabs are deleted: a change event with no tabs left would lead
    // OnTabSelChange to ShowNoSelection, which would build a new tab and splitter inside a window
    // on its way out.
    m_tab.SetNotify(nullptr);
    m_pSplitter.reset();
    if (m_tab.GetSafeHwnd() != nullptr)
        m_tab.DeleteAllTabs();
    CView::OnDestroy();
}

void CRSysView::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        return;
    default:
        CView::OnKeyDown(key, repeat, flags);
    }
}

// The old splitter goes before the new one is made, and the member is set only after a successful
// Create. On failure it stays null, which is why its users test it.
void CRSysView::MakeSplitter(CReportTypeData* pReport)
{
    m_pSplitter.reset();
    auto pSplitter = std::make_unique<CRSysSplitterWnd>();
    if (!pSplitter->Create(this))
        return;
    pSplitter->MoveWindow(m_tab.GetDisplayRect(), TRUE);
    pSplitter->SetReport(pReport);
    m_pSplitter = std::move(pSplitter);
}

void CRSysView::ShowNoSelection()
{
    m_pSplitter.reset();
    // Without a tab window there is nothing to build yet, so the call ends after dropping the
    // splitter.
    if (m_tab.GetSafeHwnd() == nullptr)
        return;
    m_tab.DeleteAllTabs();
    m_nTabState = kNoSelection;
    // The placeholder carries a null report, by which OnTabSelChange tells it from a report's tab.
    // It is inserted before MakeSplitter, which takes its position from the tab control's display
    // area.
    m_tab.InsertTab(CStr(u"No Selection"), CRptTabCtrl::kAppend, nullptr);
    MakeSplitter(nullptr);
}

bool CRSysView::HasReport(const CReportTypeData* pReport) const
{
    CReportModel* pModel = GetModel();
    if (pModel == nullptr || pReport == nullptr)
        return false;
    // Compares addresses without reading through pReport, so the question may also be asked about
    // a report that has already been deleted.
    for (std::size_t i = 0; i < pModel->GetPageCount(); ++i)
        if (pModel->GetPage(i) == pReport)
            return true;
    return false;
}

void CRSysView::AddReport(CReportTypeData* pReport)
{
    CReportModel* pModel = GetModel();
    if (pReport == nullptr || pModel == nullptr || m_tab.FindTab(pReport) >= 0)
        return;
    // Counts the report's place in the model from 1, leaving out null pages: for pages A, null, B
    // and C, report B gets 2. The place refers to the model and not to the open tabs, so it can
    // exceed their number.
    int n = 0;
    for (std::size_t i = 0; i < pModel->GetPageCount(); ++i) {
        CReportTypeData* p = pModel->GetPage(i);
        if (p == nullptr)
            continue;
        ++n;
        if (p == pReport)
            break;
    }
    // The placeholder has to go before the first report tab arrives, or it would stay among them.
    if (m_nTabState == kNoSelection) {
        m_tab.DeleteAllTabs();
        m_nTabState = kReportTabs;
    }
    m_tab.InsertTab(pReport->GetTitle(), n, pReport);
}

void CRSysView::ActivateReport(CReportTypeData* pReport)
{
    if (pReport == nullptr)
        return;
    if (m_nTabState == kNoSelection) {
        m_tab.DeleteAllTabs();
        m_nTabState = kReportTabs;
    }
    // Selects the report's tab, adding one at the end if there is none. The panes are not built
    // here but in ShowReport, which OnTabSelChange calls.
    if (!m_tab.SelectTabByReport(pReport)) {
        const int nIndex = m_tab.InsertTab(pReport->GetTitle(), CRptTabCtrl::kAppend, pReport);
        m_tab.SelectTab(nIndex);
    }
}

void CRSysView::ShowReport(CReportTypeData* pReport)
{
    MakeSplitter(pReport);
    if (m_pSplitter) {
        // Every call makes a new splitter, so the focus ring has to be joined again each time.
        m_pSplitter->AttachFocusRing(&m_tab.GetFocusItem());
        m_tab.GetFocusItem().TakeFocus();
    }
}

void CRSysView::ShowSelectedReports()
{
    // Starting from the placeholder removes tabs of reports no longer selected; if none is
    // selected, it simply stays.
    ShowNoSelection();
    CReportModel* pModel = GetModel();
    if (pModel == nullptr || m_pFrame == nullptr)
        return;
    CReportTypeData* pFirst = nullptr;
    for (std::size_t i = 0; i < pModel->GetPageCount(); ++i) {
        CReportTypeData* pReport = pModel->GetPage(i);
        if (pReport == nullptr || !m_pFrame->IsReportSelected(pReport))
            continue;
        AddReport(pReport);
        if (pFirst == nullptr)
            pFirst = pReport;
    }
    // The first selected report in model order is activated after the loop, when the tabs of the
    // others are in place.
    if (pFirst != nullptr)
        ActivateReport(pFirst);
}

bool CRSysView::IsCurrentReport(const CReportTypeData* pReport) const
{
    // Goes by what the splitter shows, not by the current tab. The null test keeps the empty
    // splitter of the placeholder from matching a null report.
    return pReport != nullptr && m_pSplitter && m_pSplitter->GetShownReport() == pReport;
}

void CRSysView::ListReports(ReportList& list) const
{
    list.clear();
    if (CReportModel* pModel = GetModel())
        for (std::size_t i = 0; i < pModel->GetPageCount(); ++i)
            if (CReportTypeData* pReport = pModel->GetPage(i))
                list.push_back(pReport);
}

void CRSysView::OnTabSelChange()
{
    if (CReportTypeData* pReport = m_tab.GetCurrentReport()) {
        ShowReport(pReport);
        return;
    }
    // Reached when the current tab has no report. If the first tab has one and is not current, it
    // is selected; the two conditions keep the placeholder from selecting itself over and over.
    // With no tabs left, the placeholder is built again.
    if (m_tab.GetItemCount() > 0) {
        if (m_tab.GetCurSel() != 0 && m_tab.GetTabReport(0) != nullptr)
            m_tab.SelectTab(0);
        return;
    }
    ShowNoSelection();
}

void CRSysView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // The tab control is moved first because the splitter's rectangle is derived from its new
    // size. The handle tests cover size messages that arrive before the children exist.
    if (m_tab.GetSafeHwnd() != nullptr)
        m_tab.MoveWindow(0, 0, cx, cy, TRUE);
    if (m_pSplitter && m_pSplitter->GetSafeHwnd() != nullptr)
        m_pSplitter->MoveWindow(m_tab.GetDisplayRect(), TRUE);
}

void CRSysView::OnSetFocus(CWnd* pOldWnd)
{
    // The focus returns to the tabs if their focus item held it; otherwise the message is passed
    // on to the splitter.
    if (m_tab.GetFocusItem().IsFocused() && m_tab.GetSafeHwnd() != nullptr) {
        m_tab.SetFocus();
        return;
    }
    if (m_pSplitter && m_pSplitter->GetSafeHwnd() != nullptr)
        m_pSplitter->SendMessage(WM_SETFOCUS, 0, 0);
    (void)pOldWnd;
}

// TRUE reports the background as done. OnSize stretches the tab control over the whole client
// area, so erasing beneath it would only cause flicker.
BOOL CRSysView::OnEraseBkgnd(CDC*) { return TRUE; }

void CRSysView::OnDraw(CDC*) {}

BOOL CRSysView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
        Print();
        return TRUE;
    case ID_FILE_PRINT_PREVIEW:
        PrintPreview();
        return TRUE;
    case ID_FILE_SAVE_AS:
        OnFileSaveAs();
        return TRUE;
    default:
        return CView::OnCommand(wParam, lParam);
    }
}
