/*
 * Carries out the list field interface on a Windows list box. CZVListBoxCommon reaches the control
 * through List() for each call and falls back to a neutral answer when there is none. Selections
 * made by code pass through SelectAndNotify, those made by the user arrive in OnChildNotify, and
 * both store the index, commit the field and then raise the event. CZVListBoxField is itself the
 * control window, created by its constructor or taken over later by Attach.
 */
#include "ui/ZVListBoxField.h"

#include "ui/DialogFont.h"
#include "ui/ZVBaseView.h"

CListBox* CZVListBoxCommon::List()
{
    return dynamic_cast<CListBox*>(GetWindow());
}

bool CZVListBoxCommon::IsMultipleSelection()
{
    CListBox* pList = List();
    // Either style bit is enough. The answer matters because Windows takes SetSel only for
    // multiple selection and SetCurSel only for single selection.
    return pList && (pList->GetStyle() & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
}

int CZVListBoxCommon::MarkSelection(int nIndex, bool bSelect)
{
    CListBox* pList = List();
    if (!pList)
        return -1;
    if (IsMultipleSelection()) {
        // Only this branch heeds bSelect; a single-selection list always moves its selection to
        // nIndex.
        if (pList->SetSel(nIndex, bSelect ? TRUE : FALSE) == LB_ERR)
            return -1;
    } else if (pList->SetCurSel(nIndex) == LB_ERR && nIndex >= 0) {
        return -1;
    }
    // A negative index clears the selection: no item is selected then.
    return nIndex < 0 ? -1 : nIndex;
}

int CZVListBoxCommon::SelectAndNotify(int nIndex, bool bSelect)
{
    // Stored before Commit and the event, so that both already find the new index. Windows sends
    // no LBN_SELCHANGE for a selection made by code, hence the event is raised here.
    m_nSelection = MarkSelection(nIndex, bSelect);
    Commit();
    RaiseEvent(EVT_SELCHANGE, m_nSelection);
    return m_nSelection;
}

int CZVListBoxCommon::SelectString(const CStr& strText, bool bSelect)
{
    // A text that isn't found gives -1, which is then stored and announced as no selection.
    return SetSelection(FindString(strText), bSelect);
}

int CZVListBoxCommon::SetSelection(int nIndex, bool bSelect)
{
    return SelectAndNotify(nIndex, bSelect);
}

int CZVListBoxCommon::GetSelection()
{
    return m_nSelection;
}

bool CZVListBoxCommon::IsSelected(int nIndex)
{
    CListBox* pList = List();
    // GetSel answers LB_ERR (-1) for a bad index, so the test is for more than 0 and not for
    // nonzero.
    return pList && pList->GetSel(nIndex) > 0;
}

CStr CZVListBoxCommon::GetItemText(int nIndex)
{
    CListBox* pList = List();
    return pList ? CStr(pList->GetText(nIndex)) : CStr();
}

LONG CZVListBoxCommon::GetItemData(int nIndex)
{
    CListBox* pList = List();
    return pList ? static_cast<LONG>(static_cast<DWORD>(pList->GetItemData(nIndex))) : kItemDataNone;
}

void* CZVListBoxCommon::GetItemDataPtr(int nIndex)
{
    CListBox* pList = List();
    return pList ? reinterpret_cast<void*>(pList->GetItemData(nIndex)) : nullptr;
}

void CZVListBoxCommon::SetItemData(int nIndex, LONG nData)
{
    // Going through DWORD avoids sign extension in 64-bit builds: -1 is stored as 0xFFFFFFFF, and
    // GetItemData cuts it back to 32 bits and answers -1.
    if (CListBox* pList = List())
        pList->SetItemData(nIndex, static_cast<DWORD_PTR>(static_cast<DWORD>(nData)));
}

void CZVListBoxCommon::SetItemDataPtr(int nIndex, void* pData)
{
    if (CListBox* pList = List())
        pList->SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}

void CZVListBoxCommon::ResetContent()
{
    m_bModified = false;
    m_Pending.clear();
    // The kind of item data isn't reset, so items added afterwards must keep to it.
    m_nSelection = -1;
    if (CListBox* pList = List())
        pList->ResetContent();
}

const std::vector<int>& CZVListBoxCommon::GetSelectedIndexes()
{
    // The answer refers to a member that is refilled on each call; a caller that needs the old
    // list must copy it.
    m_SelectedIndexes.clear();
    if (CListBox* pList = List()) {
        const int nCount = pList->GetCount();
        for (int i = 0; i < nCount; ++i)
            if (pList->GetSel(i) > 0)
                m_SelectedIndexes.push_back(i);
    }
    return m_SelectedIndexes;
}

int CZVListBoxCommon::MarkItem(int nIndex, bool bSelect)
{
    return MarkSelection(nIndex, bSelect);
}

int CZVListBoxCommon::AddString(const CStr& strText)
{
    // The list scrolls sideways by itself when a text is wider than it.
    CListBox* pList = List();
    return pList ? pList->AddString(strText.GetString()) : -1;
}

int CZVListBoxCommon::InsertString(int nIndex, const CStr& strText)
{
    CListBox* pList = List();
    // Unlike AddString, this ignores the sort style of the list and puts the item exactly at
    // nIndex, or at the end for -1.
    return pList ? pList->InsertString(nIndex, strText.GetString()) : -1;
}

int CZVListBoxCommon::FindString(const CStr& strText)
{
    CListBox* pList = List();
    return pList ? pList->FindString(-1, strText.GetString()) : -1;
}

int CZVListBoxCommon::GetItemCount()
{
    CListBox* pList = List();
    return pList ? pList->GetCount() : static_cast<int>(m_Pending.size());
}

CZVListBoxField::CZVListBoxField(UINT nID) : CZVListBoxCommon(nID) {}

CZVListBoxField::CZVListBoxField(CZVBaseView* pView, const CRect& rect, DWORD dwStyle, UINT nID)
    : CZVListBoxCommon(pView, nID)
{
    CWnd* pParent = pView ? pView->GetViewWindow() : nullptr;
    // Without a parent window no control is made; items are then queued until Attach.
    if (!pParent)
        return;
    if (CListBox::Create(dwStyle != 0 ? dwStyle : kDefaultStyle, rect, pParent, nID)) {
        SetFont(GetDialogFont(), TRUE);
        RedrawWindow();
    }
}

CZVListBoxField::~CZVListBoxField() = default;

CWnd* CZVListBoxField::GetWindow()
{
    // The C++ object exists before and after its window, so only a live handle counts. List()
    // relies on the null answer.
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

void CZVListBoxField::OnSetFocus(CWnd* /*pOldWnd*/)
{
    Default();
    HandleSetFocus();
}

void CZVListBoxField::OnKillFocus(CWnd* pNewWnd)
{
    // The field is checked before the list box handles the loss of focus, the reverse of the order
    // in OnSetFocus.
    HandleKillFocus(pNewWnd);
    Default();
}

BOOL CZVListBoxField::OnChildNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT* /*pResult*/)
{
    if (message != WM_COMMAND)
        return FALSE;
    switch (HIWORD(wParam)) {
    case LBN_SELCHANGE:
        // The caret index is the item just clicked or moved to, which also holds for multiple
        // selection, where GetCurSel is no guide.
        m_nSelection = GetCaretIndex();
        Commit();
        OnSelChange();
        RaiseEvent(EVT_SELCHANGE, m_nSelection);
        break;
    case LBN_DBLCLK:
        RaiseEvent(EVT_DBLCLK, GetCaretIndex());
        break;
    default:
        break;
    }
    // FALSE lets the parent window go on to handle the notification itself.
    return FALSE;
}
