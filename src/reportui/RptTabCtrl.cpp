#include "reportui/RptTabCtrl.h"

#include <algorithm>

#include "platform/ui/Gdi.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/WinDefs.h"

CRptTabCtrlNotify::~CRptTabCtrlNotify() = default;

CRptTabCtrl::CRptTabCtrl() : m_focus(*this) {}

CRptTabCtrl::~CRptTabCtrl() { m_pNotify = nullptr; }

int CRptTabCtrl::FindTab(const CReportTypeData* pReport) const
{
    if (GetSafeHwnd() == nullptr)
        return -1;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetTabReport(i) == pReport)
            return i;
    return -1;
}

int CRptTabCtrl::InsertTab(const CStr& title, int nPosition, CReportTypeData* pReport)
{
    const int nCount = GetItemCount();
    if (nPosition < 0 || nPosition >= nCount)
        nPosition = nCount;
    const std::u16string text = title.ToU16String();
    return InsertItem(nPosition, text.c_str(), reinterpret_cast<LPARAM>(pReport));
}

void CRptTabCtrl::DeleteAllTabs() { DeleteAllItems(); }

void CRptTabCtrl::SelectTab(int nIndex)
{
    nIndex = std::max(0, std::min(nIndex, GetItemCount() - 1));
    SetCurSel(nIndex);
    Notify();
}

bool CRptTabCtrl::SelectTabByReport(const CReportTypeData* pReport)
{
    const int nIndex = FindTab(pReport);
    if (nIndex < 0)
        return false;
    SelectTab(nIndex);
    return true;
}

CReportTypeData* CRptTabCtrl::GetCurrentReport() const
{
    const int nIndex = GetCurSel();
    return nIndex < 0 ? nullptr : GetTabReport(nIndex);
}

CReportTypeData* CRptTabCtrl::GetTabReport(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return nullptr;
    return reinterpret_cast<CReportTypeData*>(GetItemData(nIndex));
}

CRect CRptTabCtrl::GetDisplayRect() const
{
    CRect rect;
    if (GetSafeHwnd() == nullptr)
        return rect;
    GetClientRect(&rect);
    AdjustRect(FALSE, &rect);
    rect.DeflateRect(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
    return rect;
}

BOOL CRptTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && pHeader != nullptr && pHeader->code == TCN_SELCHANGE) {
        Notify();
        return TRUE;
    }
    return CTabCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CRptTabCtrl::Notify()
{
    if (m_pNotify != nullptr)
        m_pNotify->OnTabSelChange();
}
