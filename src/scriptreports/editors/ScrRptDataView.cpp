/*
 * Shows a report's entries in a service test's run window and keeps a live table of the sample
 * log. The factory functions pick a view by the report's type. CScrRptDataView lists the entries
 * and holds at most one entry view at a time, which it closes before it makes the next one.
 * CScrRptLogView registers itself with the log, refills its table when told of a change and must
 * leave the log's listener list before it goes.
 */
#include "scriptreports/editors/ScrRptDataView.h"

#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "platform/ui/Controls.h"
#include "reportui/ReportTypeWin.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptLog.h"
#include "scriptreports/ScrRptSummary.h"
#include "scriptreports/editors/ScrRptDataEdit.h"
#include "scriptreports/editors/ScrRptEditorHelpers.h"
#include "scriptreports/editors/ScrRptItemViews.h"
#include "scriptreports/editors/ScrStatViews.h"
#include "scriptreports/editors/ScrSummaryEditors.h"
#include "scripts/ScrRecordData.h"

namespace {

// The entry views answer CloseView and ResizeToPane; they are of these
// kinds.
void CloseEntry(CWnd* pView)
{
    // CloseView is found by trying each view class in turn, so a new kind of entry view needs a
    // branch here and in ResizeEntry. A view of another class passes through without a call.
    if (auto* pTable = dynamic_cast<CScrRptTableView*>(pView))
        pTable->CloseView();
    else if (auto* pGraph = dynamic_cast<CScrRptGraphView*>(pView))
        pGraph->CloseView();
    else if (auto* pStat = dynamic_cast<CScrStatViewBase*>(pView))
        pStat->CloseView();
    else if (auto* pLog = dynamic_cast<CScrRptLogView*>(pView))
        pLog->CloseView();
    else if (auto* pSub = dynamic_cast<CScrSummarySubRptView*>(pView))
        pSub->CloseView();
}

// The table and graph views are told only that the size changed, while the other views also get
// the message's type and size.
void ResizeEntry(CWnd* pView, UINT nType, int cx, int cy)
{
    if (auto* pTable = dynamic_cast<CScrRptTableView*>(pView))
        pTable->ResizeToPane();
    else if (auto* pGraph = dynamic_cast<CScrRptGraphView*>(pView))
        pGraph->ResizeToPane();
    else if (auto* pStat = dynamic_cast<CScrStatViewBase*>(pView))
        pStat->ResizeToPane(nType, cx, cy);
    else if (auto* pLog = dynamic_cast<CScrRptLogView*>(pView))
        pLog->ResizeToPane(nType, cx, cy);
    else if (auto* pSub = dynamic_cast<CScrSummarySubRptView*>(pView))
        pSub->ResizeToPane(nType, cx, cy);
}

} // namespace

// The report views (SScrRptWindows::pDataView and pLogView).
CWnd* MakeScrRptDataView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom, CScrRpt& report, CScrRecordDataRegistry* pRegistry,
                         CScrCollectedData* pData, CSampleLog* pLog)
{
    const CRect rect(left, top, right, bottom);
    // The constructor overload chosen here decides which of the view's three report pointers is
    // set. A report of another type gets no view.
    if (auto* pLogReport = dynamic_cast<CScrRptLog*>(&report))
        return new CScrRptDataView(pParent, rect, *pLogReport, pRegistry, pData, pLog);
    if (auto* pDataReport = dynamic_cast<CScrRptData*>(&report))
        return new CScrRptDataView(pParent, rect, *pDataReport, pRegistry, pData, pLog);
    if (auto* pSummary = dynamic_cast<CScrRptSummary*>(&report))
        return new CScrRptDataView(pParent, rect, *pSummary, pRegistry, pData, pLog);
    return nullptr;
}

CWnd* MakeScrRptLogView(CScrRptLog& report, CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top,
                        std::int32_t right, std::int32_t bottom, CSampleLog* pLog)
{
    // One window is enough, since the missing one is replaced by the other below. The log is
    // required because the view's constructor uses it without a check.
    if (pLog == nullptr || (pParent == nullptr && pPane == nullptr))
        return nullptr;
    return new CScrRptLogView(pParent != nullptr ? pParent : pPane, pPane != nullptr ? pPane : pParent,
                              CRect(left, top, right, bottom), report, pLog);
}

// ---- report view ---------------------------------------------------------------------------------------------

CScrRptView::CScrRptView(CWnd* pParent, const CRect& rect) : CZVDrawView(pParent, rect, RGB(255, 255, 255)) {}

CScrRptView::~CScrRptView() = default;

int CScrRptView::FillEntryList(CListBox*, int) { return 0; }

void CScrRptView::ShowEntry(CListBox*, CWnd*) {}

void CScrRptView::ResizeEntryView(UINT, int, int) {}

// Each of the three constructors sets just one report pointer and leaves the other two null.
// FillEntryList and ShowEntry tell the report's type by the pointer that is set.
CScrRptDataView::CScrRptDataView(CWnd* pParent, const CRect& rect, CScrRptLog& report,
                                 CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog* pLog)
    : CScrRptView(pParent, rect),
      m_pLogReport(&report),
      m_pRegistry(pRegistry),
      m_pData(pData),
      m_pLog(pLog),
      m_pParent(pParent)
{
    ShowWindow(SW_SHOW);
}

CScrRptDataView::CScrRptDataView(CWnd* pParent, const CRect& rect, CScrRptData& report,
                                 CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog* pLog)
    : CScrRptView(pParent, rect),
      m_pDataReport(&report),
      m_pRegistry(pRegistry),
      m_pData(pData),
      m_pLog(pLog),
      m_pParent(pParent)
{
    ShowWindow(SW_SHOW);
}

CScrRptDataView::CScrRptDataView(CWnd* pParent, const CRect& rect, CScrRptSummary& report,
                                 CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog* pLog)
    : CScrRptView(pParent, rect),
      m_pSummary(&report),
      m_pRegistry(pRegistry),
      m_pData(pData),
      m_pLog(pLog),
      m_pParent(pParent)
{
    ShowWindow(SW_SHOW);
}

// The entry view is created with the parent and the pane, not with this view as its window, so it
// has to be closed explicitly here.
CScrRptDataView::~CScrRptDataView() { CloseEntryView(); }

int CScrRptDataView::FillEntryList(CListBox* pList, int nSelect)
{
    // A null list is allowed: nothing is inserted or selected and only the count is returned.
    int nCount = 0;
    if (m_pLogReport != nullptr) {
        if (pList != nullptr)
            pList->InsertString(0, m_pLogReport->GetTitle().GetString());
        nCount = 1;
    } else if (m_pDataReport != nullptr) {
        nCount = m_pDataReport->GetItemCount();
        for (int i = 0; pList != nullptr && i < nCount; ++i)
            pList->InsertString(i, m_pDataReport->GetItem(WORD(i))->GetTitle().GetString());
    } else if (m_pSummary != nullptr) {
        nCount = int(m_pSummary->GetSubReports().size());
        for (int i = 0; pList != nullptr && i < nCount; ++i)
            pList->InsertString(i, m_pSummary->GetSubReports()[std::size_t(i)]->GetTitle().GetString());
    }
    if (pList != nullptr)
        pList->SetCurSel(nSelect);
    return nCount;
}

void CScrRptDataView::ShowEntry(CListBox* pList, CWnd* pPane)
{
    // A log report has a single entry, so the list's selection is not read and the view is built
    // anew on each call.
    if (m_pLogReport != nullptr) {
        CloseEntryView();
        m_pEntryView = m_pLogReport->CreateLogView(m_pParent, pPane, 0, 0, 0, 0, nullptr, nullptr, m_pLog);
        return;
    }
    if (m_pSummary != nullptr) {
        ShowSubReport(pList, pPane);
        return;
    }
    if (m_pDataReport == nullptr || pList == nullptr)
        return;
    // The selection and the record set are both checked before CloseEntryView, so a call that
    // cannot show anything leaves the current view in place.
    const int nSelected = pList->GetCurSel();
    if (nSelected < 0 || nSelected >= m_pDataReport->GetItemCount())
        return;
    const CStr& name = m_pDataReport->GetRecordSetName();
    const CScrRecordSet* pSet = m_pRegistry != nullptr ? m_pRegistry->FindRecordData(name) : nullptr;
    if (pSet == nullptr)
        return;
    CloseEntryView();
    // The collected tables are addressed by the set's index in the registry, not by its name. The
    // registry cannot be null here, since the set was found in it.
    CScrCollTableData* pTable = GetScrRecordTable(m_pData, m_pRegistry->IndexOf(name));
    m_pEntryView =
        m_pDataReport->GetItem(WORD(nSelected))->CreateView(m_pParent, pPane, 0, 0, 0, 0, pSet, pTable, m_pLog);
}

void CScrRptDataView::ShowSubReport(CListBox* pList, CWnd* pPane)
{
    // A missing list counts as no selection. As with the data items, all checks come before the
    // old view is closed.
    const int nSelected = pList != nullptr ? pList->GetCurSel() : -1;
    const auto& subReports = m_pSummary->GetSubReports();
    if (nSelected < 0 || std::size_t(nSelected) >= subReports.size() || m_pRegistry == nullptr)
        return;
    // The view needs a record set that one of the variables reads.
    bool bFound = false;
    for (const auto& pVariable : m_pSummary->GetVariables())
        if (m_pRegistry->FindRecordData(pVariable->GetRecordSetName()) != nullptr) {
            bFound = true;
            break;
        }
    if (!bFound)
        return;
    CloseEntryView();
    m_pEntryView = new CScrSummarySubRptView(m_pParent, pPane, CRect(0, 0, 0, 0), *subReports[std::size_t(nSelected)],
                                             m_pRegistry, m_pData);
}

void CScrRptDataView::CloseEntryView()
{
    // The member is cleared before the view is closed, so a second call, or one made while the
    // window is going down, finds nothing to do.
    CWnd* pView = m_pEntryView;
    m_pEntryView = nullptr;
    if (pView == nullptr)
        return;
    // CloseView must leave the view object itself alive, because its window handle is read on the
    // next line.
    CloseEntry(pView);
    if (::IsWindow(pView->GetSafeHwnd()))
        pView->DestroyWindow();
}

void CScrRptDataView::ResizeEntryView(UINT nType, int cx, int cy)
{
    if (m_pEntryView != nullptr)
        ResizeEntry(m_pEntryView, nType, cx, cy);
}

// ---- log view ----------------------------------------------------------------------------------------------

CScrRptLogView::CScrRptLogView(CWnd* pParent, CWnd* pPane, const CRect& rect, CScrRptLog& report, CSampleLog* pLog)
    : CZVDrawView(pParent, rect, RGB(255, 255, 255)),
      m_pWin(std::make_unique<CReportTypeWin>(2)),
      m_pModel(std::make_unique<CReportModel>()),
      m_pPane(pPane),
      m_pLog(pLog),
      m_Report(report)
{
    m_pModel->SetTitle(CStr(u"SVT Log Report Model"));
    // The page belongs to the model, and both the table and the report window work on it, so the
    // model has to outlive their use of it.
    m_pPage = &m_pModel->AddPage(m_Report.GetTitle());
    m_pTable = m_pLog->CreateReportTable(*m_pPage, *m_pModel, nullptr);
    const CRect pane = NScrRptEditors::PaneRect(m_pPane);
    m_pTable->GetTableData().SetReportItemBit3(false);
    m_pWin->Link(m_pPage);
    m_pWin->Create(m_Report.GetTitle(), pane, m_pPane);
    // Comparing the counts shows whether the listener was really added. If the count did not grow,
    // m_bObserving stays false and CloseView will not remove a registration this view did not
    // make.
    const std::size_t nBefore = m_pLog->GetListenerCount();
    m_pLog->AddListener(this);
    m_bObserving = m_pLog->GetListenerCount() > nBefore;
    ResizeToPane();
    // The log reports changes only, so rows it already holds need this first fill by hand.
    OnSampleLogChanged();
}

CScrRptLogView::~CScrRptLogView()
{
    // The order matters: CloseView first stops the log's calls and unlinks the window from the
    // page, then the table goes before the model that holds its page.
    CloseView();
    m_pTable.reset();
    m_pModel.reset();
    m_pWin.reset();
}

void CScrRptLogView::OnSampleLogChanged()
{
    // An empty log is not drawn, so rows from an earlier fill stay in the table until the log has
    // entries again.
    if (m_pLog == nullptr || m_pLog->GetCount() == 0)
        return;
    m_pLog->FillReportTable(m_pTable.get());
    ++m_nFills;
    // The table is filled even without a window; only the redraw depends on one.
    if (m_pWin && ::IsWindow(m_pWin->GetSafeHwnd())) {
        m_pWin->RespondToChange(5);
        m_pWin->RespondToChange(0);
    }
}

void CScrRptLogView::ResizeToPane(UINT, int, int)
{
    // The size arguments are ignored and the pane is measured instead, so the constructor can call
    // this without any. The table takes the rectangle's edges, while MoveWindow takes its width
    // and height.
    const CRect rect = NScrRptEditors::PaneRect(m_pPane);
    m_pTable->GetTableData().SetRect({rect.left, rect.top, rect.right, rect.bottom});
    if (m_pWin && ::IsWindow(m_pWin->GetSafeHwnd())) {
        m_pWin->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
        m_pWin->RespondToChange(0);
    }
}

void CScrRptLogView::CloseView()
{
    // Clearing the flag and testing the window handle make a repeated call harmless, which is
    // needed because the destructor calls this again after an explicit close.
    if (m_bObserving && m_pLog != nullptr)
        m_pLog->RemoveListener(this);
    m_bObserving = false;
    if (m_pWin && ::IsWindow(m_pWin->GetSafeHwnd())) {
        // The page is unlinked first, so that the window no longer refers to it while it is being
        // destroyed.
        m_pWin->Link(nullptr);
        m_pWin->DestroyWindow();
    }
}
