/*
 * Lets a report-mode list view serve as a field of a view and sorts its rows by the heading that
 * was clicked. Attach subclasses the dialog's control and has to succeed before columns, selection
 * or sorting take effect. Notifications arrive in OnChildNotify, which raises field events or
 * hands heading clicks to OnColumnClick; that updates the sort column and flag, and Sort then
 * draws the mark and orders the rows. As column and flag persist, calling Sort alone restores the
 * order after a refill.
 */
#include "ui/ZVListCtrlField.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/ui/Gdi.h"
#include "platform/ui/WinImpl.h"
#include "ui/ZVBaseView.h"

namespace {

// Gives null for a missing or destroyed window and for a widget that is no tree, so callers must
// test the result.
QTreeWidget* TreeOf(CWnd* pWnd)
{
    if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd()))
        return nullptr;
    return qobject_cast<QTreeWidget*>(pWnd->GetSafeHwnd()->widget.data());
}

} // namespace

CZVListCtrlField::CZVListCtrlField(UINT nID, bool bMultipleSelection, CompareFunc pfnCompare)
    : CZVField(nID), m_pfnCompare(pfnCompare), m_bMultipleSelection(bMultipleSelection)
{
    IsCommonControls6();
}

CZVListCtrlField::~CZVListCtrlField() = default;

bool CZVListCtrlField::IsCommonControls6()
{
    // The window layer's list view shows sort marks in its heading itself;
    // no arrow pictures are needed.
    return true;
}

bool CZVListCtrlField::Attach(CZVBaseView* pView)
{
    // A field that already has its window stays as it is, so a repeated call does not subclass
    // twice.
    if (HasWindow())
        return true;
    if (!CZVField::Attach(pView) || m_nID == 0)
        return false;
    CWnd* pParent = m_pView->GetViewWindow();
    if (!pParent || !pParent->GetDlgItem(static_cast<int>(m_nID)) || !SubclassDlgItem(m_nID, pParent))
        return false;
    ReapplyState();
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    if (!m_bMultipleSelection) {
        ModifyStyle(0, LVS_SINGLESEL);
        if (QTreeWidget* pTree = TreeOf(this))
            pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    return true;
}

CWnd* CZVListCtrlField::GetWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

int CZVListCtrlField::InsertColumn(int nColumn, const CStr& strHeading, int nChars)
{
    if (!HasWindow())
        return -1;
    // With an "H" 7 pixels wide, nChars of 10 gives a column of 70 pixels. The old font goes back
    // into the DC before the DC is released.
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetFont());
    const int nCharWidth = dc.GetTextExtent(u"H").cx;
    dc.SelectObject(pOld);
    return CListCtrl::InsertColumn(nColumn, strHeading.GetString(), LVCFMT_LEFT, nChars * nCharWidth);
}

void CZVListCtrlField::ClearSelection(int nIndex)
{
    if (!HasWindow() || GetSelectedCount() == 0)
        return;
    if (nIndex != -1) {
        SetItemState(nIndex, 0, LVIS_SELECTED);
        return;
    }
    // Each search starts after row i, so unselecting i does not upset the walk.
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        SetItemState(i, 0, LVIS_SELECTED);
}

int CZVListCtrlField::GetHeaderMark(int nColumn) const
{
    return nColumn == m_nMarkedColumn ? m_nMark : 0;
}

void CZVListCtrlField::SetHeaderMark(int nColumn, int nMark)
{
    // A mark of 0 also forgets the column. Both members are set before the tree is looked up, so
    // GetHeaderMark answers even without one.
    m_nMarkedColumn = nMark != 0 ? nColumn : -1;
    m_nMark = nMark;
    QTreeWidget* pTree = TreeOf(this);
    if (!pTree)
        return;
    QHeaderView* pHeader = pTree->header();
    if (nMark == 0) {
        pHeader->setSortIndicatorShown(false);
    } else {
        pHeader->setSortIndicator(nColumn, nMark == HEADER_SORT_DOWN ? Qt::DescendingOrder : Qt::AscendingOrder);
        pHeader->setSortIndicatorShown(true);
    }
    pHeader->viewport()->update();
}

void CZVListCtrlField::RemoveHeaderMark()
{
    SetHeaderMark(-1, 0);
}

void CZVListCtrlField::OnColumnClick(int nColumn)
{
    if (m_nSortColumn >= 0)
        RemoveHeaderMark();
    // The old mark is gone by now; if sorting is refused here, no new one is drawn, and the sort
    // column and flag keep their values.
    if (!m_pfnCompare || GetItemCount() < 3)
        return;
    if (nColumn == m_nSortColumn) {
        m_bSortFlag = !m_bSortFlag;
    } else {
        m_bSortFlag = true;
        m_nSortColumn = nColumn;
    }
    Sort();
}

void CZVListCtrlField::Sort()
{
    if (m_nSortColumn < 0 || !HasWindow())
        return;
    SetHeaderMark(m_nSortColumn, m_bSortFlag ? HEADER_SORT_DOWN : HEADER_SORT_UP);
    if (!m_pfnCompare)
        return;
    // The + 1 lets column 0 carry a direction: it gives 1 or -1, while column 2 gives 3 or -3.
    const LPARAM nParam = m_bSortFlag ? m_nSortColumn + 1 : -(m_nSortColumn + 1);
    SortItems(m_pfnCompare, static_cast<DWORD_PTR>(nParam));
}

void CZVListCtrlField::OnSetFocus(CWnd* /*pOldWnd*/)
{
    Default();
    Activate();
}

void CZVListCtrlField::OnKillFocus(CWnd* pNewWnd)
{
    CheckValue(pNewWnd);
    Default();
}

BOOL CZVListCtrlField::OnChildNotify(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT* /*pResult*/)
{
    if (message != WM_NOTIFY || lParam == 0)
        return FALSE;
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    switch (pHeader->code) {
    case NM_CLICK:
    // Both codes end here, so one click that also changes the selection can raise the event more
    // than once.
    case LVN_ITEMCHANGED:
        Raise(static_cast<CWnd*>(this), EVT_SELCHANGE, m_nID, 0, 0);
        break;
    case NM_DBLCLK:
        Raise(static_cast<CWnd*>(this), EVT_DBLCLK, m_nID, 0, 0);
        break;
    case LVN_COLUMNCLICK:
        OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        break;
    default:
        break;
    }
    return FALSE;
}
