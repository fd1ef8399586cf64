/*
 * Adapts a check list box control to the list field interface, with marking meaning the check
 * state and not the selection. SelectString and CheckItem both go through MarkItem, which does the
 * range check for them. Notifications from the control arrive in OnChildNotify, which records the
 * caret item in m_nSelection before it commits or raises an event.
 */
#include "ui/ZVCheckListBoxField.h"

CZVCheckListBoxField::CZVCheckListBoxField(UINT nID) : CZVListBoxCommon(nID) {}

CZVCheckListBoxField::~CZVCheckListBoxField() = default;

bool CZVCheckListBoxField::Attach(CZVBaseView* pView)
{
    if (HasWindow())
        return true;
    if (!CZVListBoxCommon::Attach(pView))
        return false;
    // A check list box paints its own items and still needs their strings, so both bits must be
    // present; testing for nonzero would accept just one of them.
    const DWORD dwNeeded = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    if ((GetStyle() & dwNeeded) != dwNeeded)
        ModifyStyle(0, dwNeeded);
    // The field is switched off around the selection so that it stays silent, and the earlier
    // state is put back, so a field that was disabled before attaching remains so.
    const bool bWasEnabled = SetEnabled(false);
    SetSelection(0, true);
    SetEnabled(bWasEnabled);
    return true;
}

int CZVCheckListBoxField::SelectString(const CStr& strText, bool bSelect)
{
    // A search that yields a negative index needs no test here, since MarkItem rejects it with -1.
    return MarkItem(FindString(strText), bSelect);
}

int CZVCheckListBoxField::MarkItem(int nIndex, bool bSelect)
{
    if (!HasWindow() || nIndex < 0 || nIndex >= GetCount())
        return -1;
    SetCheck(nIndex, bSelect ? 1 : 0);
    return nIndex;
}

void CZVCheckListBoxField::CheckItem(int nIndex, bool bCheck)
{
    MarkItem(nIndex, bCheck);
    RaiseEvent(EVT_CHECK, nIndex);
}

bool CZVCheckListBoxField::IsChecked(int nIndex)
{
    return HasWindow() && GetCheck(nIndex) == 1;
}

const std::vector<int>& CZVCheckListBoxField::GetCheckedIndexes()
{
    // The result is a reference to a member that is refilled on each call, so a caller that keeps
    // the indexes must copy them.
    m_CheckedIndexes.clear();
    if (HasWindow()) {
        const int nCount = GetCount();
        for (int i = 0; i < nCount; ++i)
            if (GetCheck(i) == 1)
                m_CheckedIndexes.push_back(i);
    }
    return m_CheckedIndexes;
}

CWnd* CZVCheckListBoxField::GetWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

void CZVCheckListBoxField::OnSetFocus(CWnd* /*pOldWnd*/)
{
    Default();
    HandleSetFocus();
}

void CZVCheckListBoxField::OnKillFocus(CWnd* pNewWnd)
{
    HandleKillFocus(pNewWnd);
    Default();
}

BOOL CZVCheckListBoxField::OnChildNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT* /*pResult*/)
{
    if (message != WM_COMMAND)
        return FALSE;
    switch (HIWORD(wParam)) {
    case LBN_SELCHANGE:
        m_nSelection = GetCaretIndex();
        RaiseEvent(EVT_SELCHANGE, m_nSelection);
        break;
    case CLBN_CHKCHANGE:
        // The caret item is the one the user has just toggled, and it is stored first so that
        // Commit and OnSelChange see the new index.
        m_nSelection = GetCaretIndex();
        Commit();
        OnSelChange();
        RaiseEvent(EVT_CHECK, m_nSelection);
        break;
    case LBN_DBLCLK:
        RaiseEvent(EVT_DBLCLK, GetCaretIndex());
        break;
    default:
        break;
    }
    // FALSE lets the parent window go on handling the notification as well.
    return FALSE;
}
