/*
 * Presents a combo box control through the list field interface, keeping the chosen index in
 * m_nSelection beside the control's own selection. Most accessors test for the window first and
 * return a neutral value without it, while GetItemCount then reports the entries still waiting in
 * m_Pending. Choices by the user come in through OnChildNotify; those of the program go through
 * SelectString or SetSelection and MarkItem.
 */
#include "ui/ZVComboBoxField.h"

#include "ui/DialogFont.h"
#include "ui/ZVBaseView.h"

CZVComboBoxField::CZVComboBoxField(UINT nID) : CZVListBoxBase(nID) {}

CZVComboBoxField::CZVComboBoxField(CZVBaseView* pView, const CRect& rect, DWORD dwStyle, UINT nID)
    : CZVListBoxBase(pView, nID)
{
    // Without a parent window no control is made, and the field stays in its windowless state.
    CWnd* pParent = pView ? pView->GetViewWindow() : nullptr;
    if (!pParent)
        return;
    if (CComboBox::Create(dwStyle != 0 ? dwStyle : kDefaultStyle, rect, pParent, nID)) {
        SetFont(GetDialogFont(), TRUE);
        RedrawWindow();
    }
}

CZVComboBoxField::~CZVComboBoxField() = default;

int CZVComboBoxField::SelectString(const CStr& strText, bool /*bSelect*/)
{
    const int nIndex = FindString(strText);
    if (nIndex < 0)
        return -1;
    // The control changes before OnSelChange runs, but m_nSelection changes after it, so the hook
    // can still compare old and new. Finding the entry already recorded, say 2 when m_nSelection
    // is 2, does not call the hook.
    SetCurSel(nIndex);
    if (nIndex != m_nSelection)
        OnSelChange();
    m_nSelection = nIndex;
    return nIndex;
}

int CZVComboBoxField::SetSelection(int nIndex, bool bSelect)
{
    const int nMarked = MarkItem(nIndex, bSelect);
    // MarkItem stores the index only when there is a window; this keeps the choice for a field
    // that has none yet.
    if (bSelect)
        m_nSelection = nIndex;
    if (nMarked != m_nSelection)
        OnSelChange();
    return m_nSelection;
}

int CZVComboBoxField::GetSelection()
{
    return HasWindow() ? GetCurSel() : -1;
}

bool CZVComboBoxField::IsSelected(int nIndex)
{
    return HasWindow() && nIndex == GetCurSel();
}

CStr CZVComboBoxField::GetItemText(int nIndex)
{
    return HasWindow() ? CStr(GetLBText(nIndex)) : CStr();
}

LONG CZVComboBoxField::GetItemData(int nIndex)
{
    // Narrows the pointer-sized item data to its low 32 bits and reads them as signed, the reverse
    // of SetItemData: -1 is stored as 0xFFFFFFFF and comes back as -1.
    return HasWindow() ? static_cast<LONG>(static_cast<DWORD>(CComboBox::GetItemData(nIndex))) : kItemDataNone;
}

void* CZVComboBoxField::GetItemDataPtr(int nIndex)
{
    return HasWindow() ? reinterpret_cast<void*>(CComboBox::GetItemData(nIndex)) : nullptr;
}

void CZVComboBoxField::SetItemData(int nIndex, LONG nData)
{
    // The step through DWORD keeps a negative number from being sign-extended on 64-bit builds.
    // Numbers and pointers share the one data slot of an entry, so it must be read back the way it
    // was written.
    if (HasWindow())
        CComboBox::SetItemData(nIndex, static_cast<DWORD_PTR>(static_cast<DWORD>(nData)));
}

void CZVComboBoxField::SetItemDataPtr(int nIndex, void* pData)
{
    if (HasWindow())
        CComboBox::SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}

void CZVComboBoxField::ResetContent()
{
    // The field's own state is cleared even without a window, so entries queued before attaching
    // are dropped too.
    m_bModified = false;
    m_Pending.clear();
    m_nSelection = -1;
    if (HasWindow())
        CComboBox::ResetContent();
}

// Holds one index or none, since a combo box has a single selection; the returned member is
// refilled by the next call.
const std::vector<int>& CZVComboBoxField::GetSelectedIndexes()
{
    m_SelectedIndexes.clear();
    const int nCurrent = GetSelection();
    if (nCurrent >= 0)
        m_SelectedIndexes.push_back(nCurrent);
    return m_SelectedIndexes;
}

int CZVComboBoxField::MarkItem(int nIndex, bool bSelect)
{
    if (!HasWindow())
        return -1;
    if (bSelect)
        SetCurSel(nIndex);
    m_nSelection = nIndex;
    return GetCurSel();
}

int CZVComboBoxField::AddString(const CStr& strText)
{
    return HasWindow() ? CComboBox::AddString(strText.GetString()) : -1;
}

int CZVComboBoxField::InsertString(int nIndex, const CStr& strText)
{
    // An index of -1 appends, and unlike AddString this does not sort the list, even in a combo
    // with CBS_SORT.
    return HasWindow() ? CComboBox::InsertString(nIndex, strText.GetString()) : -1;
}

int CZVComboBoxField::FindString(const CStr& strText)
{
    // Starting at -1 searches from the first entry; the control matches by prefix and ignores
    // case, so "com" finds "COM1".
    return HasWindow() ? CComboBox::FindString(-1, strText.GetString()) : -1;
}

int CZVComboBoxField::GetItemCount()
{
    return HasWindow() ? GetCount() : static_cast<int>(m_Pending.size());
}

void CZVComboBoxField::OnEditChange() {}

void CZVComboBoxField::OnDropDown() {}

CStr CZVComboBoxField::GetEditText()
{
    if (!HasWindow() || (GetStyle() & CBS_DROPDOWN) == 0)
        return CStr();
    return CStr(GetWindowText());
}

CWnd* CZVComboBoxField::GetWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

void CZVComboBoxField::OnSetFocus(CWnd* /*pOldWnd*/)
{
    Default();
    HandleSetFocus();
}

void CZVComboBoxField::OnKillFocus(CWnd* pNewWnd)
{
    // The field handles the loss of focus before the control does its default processing; on
    // gaining focus the order is reversed.
    HandleKillFocus(pNewWnd);
    Default();
}

BOOL CZVComboBoxField::OnChildNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT* /*pResult*/)
{
    if (message != WM_COMMAND)
        return FALSE;
    switch (HIWORD(wParam)) {
    case CBN_SELCHANGE:
        // The index is stored first so that OnSelChange and Commit work with the new choice. A
        // refusal by OnSelChange skips the commit only; the event is raised either way.
        m_nSelection = GetCurSel();
        if (OnSelChange())
            Commit();
        RaiseEvent(EVT_SELCHANGE, m_nSelection);
        break;
    case CBN_EDITCHANGE:
        if (GetStyle() & CBS_DROPDOWN) {
            Commit();
            OnEditChange();
        }
        break;
    case CBN_DROPDOWN:
        OnDropDown();
        break;
    default:
        break;
    }
    return FALSE;
}
