/*
 * Keeps a text colour for each list item and carries Ctrl+arrow keys from the list to the object
 * that moves the underlying data. The colours sit in a vector parallel to the items, so inserting,
 * deleting and resetting have to touch both in step. For a move, the field looks up its owner by
 * class name in a shared map and posts the registered message to the owner's hidden window, where
 * OnWndMsg hands it to MoveEntry. The control enters itself in the map when built and leaves it
 * when destroyed, so a lookup cannot return a dead control.
 */
#include "ui/ZVFancyList.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/ui/Gdi.h"
#include "platform/ui/Message.h"
#include "ui/DialogFont.h"

namespace {

// The live controls by the class name of their message window: the move
// request of a field reaches its own control and no other.
std::map<CStr, CZVFancyListCtrl*>& Targets()
{
    static std::map<CStr, CZVFancyListCtrl*> targets;
    return targets;
}

// Numbers the controls' class names; the first control's name ends in 1.
int g_nControlCount = 0;

} // namespace

UINT GetMoveListBoxEntryMessage()
{
    // The number is assigned by Windows at run time and stays the same for this string, so one
    // registration is kept for all later calls.
    static const UINT message = RegisterWindowMessage(u"WM_MOVELISTBOXENTRY");
    return message;
}

// ---- the field -------------------------------------------------------------------------

CZVFancyListField::CZVFancyListField(UINT nID, const CStr* pClassName) : CZVListBoxField(nID), m_pClassName(pClassName)
{
}

CZVFancyListField::~CZVFancyListField() = default;

void CZVFancyListField::ResetContent()
{
    CZVListBoxField::ResetContent();
    // Colours left behind here would be applied by index to the next items inserted.
    m_Colours.clear();
}

void CZVFancyListField::UpdateFromValue()
{
    if (GetStoredSelection() < 0 && IsMultipleSelection())
        return;
    CZVListBoxField::UpdateFromValue();
}

void CZVFancyListField::DeleteItem(int nIndex)
{
    // The colour has its own range test because the sequence may be shorter than the list. Erasing
    // it shifts the later colours down with their items: after item 1 of three goes, the colour at
    // 2 is found at 1.
    if (nIndex >= 0 && nIndex < static_cast<int>(m_Colours.size()))
        m_Colours.erase(m_Colours.begin() + nIndex);
    if (GetWindow())
        DeleteString(static_cast<UINT>(nIndex));
}

void CZVFancyListField::ClearSelection()
{
    if (!IsMultipleSelection())
        return;
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; ++i)
        SetSelection(i, false);
}

void CZVFancyListField::DrawItem(DRAWITEMSTRUCT* pItem)
{
    if (!pItem || !pItem->hDC)
        return;
    CDC* pDC = CDC::FromHandle(pItem->hDC);
    const CRect rect(pItem->rcItem);
    // An item number of -1, which arrives unsigned, means there is no item to draw, as in an empty
    // list; only the focus rectangle is drawn then.
    if (static_cast<int>(pItem->itemID) < 0) {
        if (pItem->itemAction & ODA_FOCUS)
            pDC->DrawFocusRect(rect);
        return;
    }
    const int nIndex = static_cast<int>(pItem->itemID);
    const CStr text = GetItemText(nIndex);
    const bool bSelected = (pItem->itemState & ODS_SELECTED) != 0;
    // The background is filled before the focus rectangle and the text, which it would otherwise
    // cover. An unselected item is filled only when its selection changes; on a full draw it
    // relies on the background already there.
    if (bSelected && (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        pDC->FillSolidRect(rect, GetSysColor(COLOR_HIGHLIGHT));
    else if (!bSelected && (pItem->itemAction & ODA_SELECT))
        pDC->FillSolidRect(rect, GetSysColor(COLOR_WINDOW));
    // DrawFocusRect inverts pixels, so the same call shows the rectangle when focus arrives and
    // removes it when focus leaves.
    if (pItem->itemAction & ODA_FOCUS)
        pDC->DrawFocusRect(rect);
    pDC->SetBkMode(TRANSPARENT);
    COLORREF colour = RGB(0, 0, 0);
    if (bSelected)
        colour = RGB(255, 255, 255);
    else if (nIndex < static_cast<int>(m_Colours.size()))
        colour = m_Colours[static_cast<std::size_t>(nIndex)];
    pDC->SetTextColor(colour);
    CFont* pOldFont = pDC->SelectObject(GetDialogFont());
    pDC->TextOut(rect.left, rect.top, text.ToU16String());
    // The device context belongs to the list box, so its former font goes back in before
    // returning.
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

int CZVFancyListField::VKeyToItem(UINT nKey, UINT nIndex)
{
    const UINT nCount = static_cast<UINT>(GetItemCount());
    // Up on the first item and Down on the last count as no move, so neither a selection change
    // nor a move request starts there.
    const bool bUp = nKey == VK_UP && nIndex > 0;
    const bool bDown = nKey == VK_DOWN && nIndex < nCount - 1;
    if (!bUp && !bDown)
        return -2;
    // A negative GetKeyState result means the key is held down.
    if (GetKeyState(VK_CONTROL) < 0) {
        CZVFancyListCtrl* pTarget = m_pClassName ? CZVFancyListCtrl::FindByClassName(*m_pClassName) : nullptr;
        // The request is posted rather than sent, so MoveEntry can refill the list after the list
        // box has finished with this key.
        if (pTarget && pTarget->GetSafeHwnd())
            ::PostMessage(pTarget->GetSafeHwnd(), GetMoveListBoxEntryMessage(), nKey, static_cast<LPARAM>(nIndex));
        return -2;
    }
    // The selection is read before ClearSelection removes it. With item 2 selected, Down selects
    // 3.
    const int nCurrent = GetSelection();
    ClearSelection();
    const int nNext = bUp ? nCurrent - 1 : nCurrent + 1;
    // The tests above used the caret index while this step starts from the selection, which may
    // differ, so the range is tested again.
    if (nNext >= 0 && nNext < static_cast<int>(nCount))
        SetSelection(nNext, true);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return -2;
}

// ---- the control -----------------------------------------------------------------------

CZVFancyListCtrl::CZVFancyListCtrl(CZVBaseView* pOwner, UINT nID) : CSubEditor(pOwner)
{
    // The counter only grows, so the name of a destroyed control is not given to a later one.
    ++g_nControlCount;
    m_strClassName = CStr::FromUtf8("CZVFancyListCtrl" + std::to_string(g_nControlCount));
    (void)GetMoveListBoxEntryMessage();
    // The field keeps a pointer to this string, so the name must be set first and must not change
    // while the field lives.
    m_pList = new CZVFancyListField(nID, &m_strClassName);
    if (AddField(m_pList) != m_pList) {
        // A field of that id was registered earlier; this one is not the view's.
        delete m_pList;
        // The other methods test for this null: insertions then answer -1, and clearing or
        // deleting does nothing.
        m_pList = nullptr;
    }
    // The hidden window that receives the move requests; never shown.
    CreateEx(0, m_strClassName.GetString(), u"CZVFancyListCtrl", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
    Targets()[m_strClassName] = this;
}

CZVFancyListCtrl::~CZVFancyListCtrl()
{
    // Leaving the map first means that no key press can find this control while its window is
    // being destroyed.
    Targets().erase(m_strClassName);
    if (GetSafeHwnd())
        DestroyWindow();
}

CZVFancyListCtrl* CZVFancyListCtrl::FindByClassName(const CStr& strClassName)
{
    const auto found = Targets().find(strClassName);
    return found == Targets().end() ? nullptr : found->second;
}

int CZVFancyListCtrl::InsertItem(int nIndex, const CStr& strText, LONG nData, bool bSelect, COLORREF colour)
{
    if (!m_pList)
        return -1;
    std::vector<COLORREF>& colours = m_pList->GetColours();
    // The colour goes in before the item, so a draw during the insertion already finds it. The
    // clamp keeps the iterator valid: index 5 with three colours stores at position 3.
    colours.insert(colours.begin() + std::clamp<std::ptrdiff_t>(nIndex, 0, static_cast<std::ptrdiff_t>(colours.size())),
                   colour);
    return m_pList->InsertItem(nIndex, strText, nData, bSelect);
}

int CZVFancyListCtrl::InsertItemPtr(int nIndex, const CStr& strText, void* pData, bool bSelect, COLORREF colour)
{
    if (!m_pList)
        return -1;
    std::vector<COLORREF>& colours = m_pList->GetColours();
    colours.insert(colours.begin() + std::clamp<std::ptrdiff_t>(nIndex, 0, static_cast<std::ptrdiff_t>(colours.size())),
                   colour);
    return m_pList->InsertItemPtr(nIndex, strText, pData, bSelect);
}

void CZVFancyListCtrl::ClearItems()
{
    if (m_pList)
        m_pList->ResetContent();
}

void CZVFancyListCtrl::DeleteItem(int nIndex)
{
    if (m_pList)
        m_pList->DeleteItem(nIndex);
}

BOOL CZVFancyListCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A registered number is not a compile-time constant, so it is compared here; other messages
    // go on to CWnd.
    if (message == GetMoveListBoxEntryMessage()) {
        const LRESULT answer = MoveEntry(wParam, lParam);
        if (pResult)
            *pResult = answer;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
