/*
 * Runs a row of owner-drawn tabs of one common size and ties it to the frame's views. Titles go
 * through SplitTabText into the tab control, which also holds each tab's mark as item data;
 * DrawItem reads both back when painting. SizeTab widens the shared width for a title, and FitTabs
 * adapts it to the client width. A selection change stores the new index, calls the view selector
 * and then takes the focus through Activate. Tab 0 has to be sized first, since it alone sets the
 * height and the text offset.
 */
#include "ui/TabPanel.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ui/DialogFont.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVViewFrame.h"

namespace {

// The default mark colour: pure red.
constexpr COLORREF kMarkColour = RGB(255, 0, 0);

// The title as the control's text buffer holds it.
std::u16string Clipped(std::u16string text)
{
    if (text.size() > static_cast<std::size_t>(CTabPanel::kMaxTitleLength))
        text.resize(static_cast<std::size_t>(CTabPanel::kMaxTitleLength));
    return text;
}

} // namespace

CTabPanel::CTabPanel(CZVViewFrame* pOwner, const CRect& rect)
    : CTabCtrl()
    , CZVFrameInterface(pOwner)
    , m_pOwner(pOwner)
    , m_nTabWidth(0)
    , m_nTabHeight(0)
    , m_nTextOffset(0)
    , m_nSelectedTab(0)
    , m_nFocusTab(0)
    , m_crMark(kMarkColour)
{
    // If creation fails, the object lives on without a window; AddTab, FitTabs, Activate and
    // others therefore test IsWindow first.
    if (CreateEx(WS_EX_CLIENTEDGE, u"SysTabControl32", u"", WS_CHILD | WS_CLIPSIBLINGS | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH,
                 rect, pOwner, kControlId)) {
        SetFont(GetDialogFont(), TRUE);
        Invalidate();
    }
}

CTabPanel::~CTabPanel()
{
    // The frame-interface part goes first (it leaves the owner's list of
    // views), then the tab control with its window.
}

// ---- titles ---------------------------------------------------------------------------

CStr CTabPanel::SplitTabText(const CStr& strTitle)
{
    CStr title(strTitle);
    const int lineFeed = title.Find(u'\n');
    if (lineFeed > 0)
        return title;
    if (title.Find(u' ') < 0)
        return title;
    const int length = title.GetLength();
    // Example: "Upper Lower Limit Value" has length 23 and middle 11, with spaces at 5, 11 and 17.
    // The one at 11 is not past the middle, so the break goes to 17: "Upper Lower Limit", then
    // "Value".
    const int middle = length / 2;
    int spaces = 0;
    int firstPastMiddle = -1;
    for (int i = 0; i < length; ++i) {
        if (title.GetAt(i) != u' ')
            continue;
        // Both the count and the position are still unset here, so such a title comes back
        // unchanged however many spaces follow.
        if (i == 0)
            break;   // a leading space ends the count
        ++spaces;
        if (firstPastMiddle < 0 && i > middle)
            firstPastMiddle = i;
    }
    if (spaces == 1) {
        title.SetAt(title.Find(u' '), u'\n');
        return title;
    }
    if (firstPastMiddle < 0)
        return title;
    title.ReplaceCharFrom(u' ', u'\n', firstPastMiddle);
    return title;
}

void CTabPanel::SendItemSize()
{
    SetItemSize(CSize(m_nTabWidth, m_nTabHeight));
}

void CTabPanel::SizeTab(int nIndex)
{
    if (!::IsWindow(m_hWnd) || nIndex < 0 || nIndex >= GetItemCount())
        return;
    std::u16string copy = GetItemText(nIndex);
    // A title of one line gets an empty second one, so the split below always finds a line feed.
    if (copy.find(u'\n') == std::u16string::npos)
        copy.push_back(u'\n');
    const std::size_t split = copy.find(u'\n');
    const std::u16string first = copy.substr(0, split);
    const std::u16string rest = copy.substr(split + 1);

    CClientDC dc(this);
    // A new DC does not carry the control's font, so it is selected for measuring and the old one
    // put back afterwards.
    CFont* pOldFont = dc.SelectObject(GetFont());
    // The line feeds become spaces here so that the extent gives the height of a single line.
    std::u16string oneRun = copy;
    for (char16_t& c : oneRun) {
        if (c == u'\n')
            c = u' ';
    }
    const int lineHeight = dc.GetTextExtent(oneRun).cy;
    const int width = std::max(dc.GetTextExtent(first).cx, dc.GetTextExtent(rest).cx);
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);
    const int wanted = std::max(width, m_nTabWidth);

    // Tab 0 sets the height: a line height of 16 gives 48. Other tabs can only widen the row: with
    // a common width of 80, a title of 90 sends a new size and one of 70 sends nothing.
    if (nIndex == 0) {
        CRect before;
        GetItemRect(0, &before);
        m_nTabHeight = 3 * lineHeight;
        m_nTabWidth = wanted;
        m_nTextOffset = (before.Height() - lineHeight) / 2;
        SendItemSize();
    } else if (wanted > m_nTabWidth) {
        m_nTabWidth = wanted;
        SendItemSize();
    }
}

int CTabPanel::AddTab(CZVBaseView* pView)
{
    if (!::IsWindow(m_hWnd))
        return -1;
    CStr title;
    // A null view, or one without a window, still gets a tab, with an empty title.
    if (pView != nullptr) {
        if (CWnd* pWnd = pView->GetViewWindow(); pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd()))
            title = CStr(pWnd->GetWindowText());
    }
    title = SplitTabText(title);
    const int index = InsertItem(GetItemCount(), title.GetString(), 0);
    if (index < 0)
        return -1;
    SizeTab(index);
    SetTabMark(index, pView != nullptr && pView->AnyEnabledFieldHasError() ? TRUE : FALSE);
    return index;
}

void CTabPanel::SetTabText(int nIndex, const CStr& strText)
{
    if (!::IsWindow(m_hWnd) || nIndex < 0 || nIndex >= GetItemCount())
        return;
    const std::u16string text = Clipped(SplitTabText(strText).ToU16String());
    SetItemText(nIndex, text.c_str());
    SizeTab(nIndex);
}

void CTabPanel::SetTabMark(int nIndex, BOOL bMark)
{
    if (nIndex < 0 || !::IsWindow(m_hWnd))
        return;
    // Only the low byte of bMark is kept, so pass TRUE or FALSE: a value of 256 would read as
    // unmarked.
    SetItemData(nIndex, static_cast<LPARAM>(static_cast<BYTE>(bMark)));
    Invalidate();
}

int CTabPanel::FitTabs()
{
    if (!::IsWindow(m_hWnd))
        return 0;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int n = GetItemCount();
    // With more pixels than tabs, the loop below is sure to end, at a width of 0 at the latest.
    if (n == 0 || n >= w)
        return 0;
    // Example: a client width of 400, 3 tabs and a width of 100 give a spare of 33, so the width
    // becomes 133. That leaves 1 / 3 = 0, so the loop steps down to 132, where 4 / 3 = 1 is left
    // and returned.
    const int spare = (w - n * m_nTabWidth) / n;
    if (std::abs(spare) > 2)
        m_nTabWidth += spare;
    while ((w - n * m_nTabWidth) / n <= 0)
        --m_nTabWidth;
    SendItemSize();
    return (w - n * m_nTabWidth) / n;
}

// ---- drawing ------------------------------------------------------------------------------

void CTabPanel::DrawItem(DRAWITEMSTRUCT* pItem)
{
    // An itemID of all one bits, meaning no item, turns negative in the cast and ends here.
    if (pItem == nullptr || static_cast<int>(pItem->itemID) < 0)
        return;
    const int index = static_cast<int>(pItem->itemID);
    if (index >= GetItemCount())
        return;
    const std::u16string title = Clipped(GetItemText(index));
    CDC* pDC = CDC::FromHandle(pItem->hDC);
    if (pDC == nullptr)
        return;
    // The DC comes from the control, so the background mode and colour set below are undone by
    // RestoreDC.
    const int saved = pDC->SaveDC();
    const bool bMarked = pItem->itemData != 0;
    pDC->SetBkMode(bMarked ? TRANSPARENT : OPAQUE);
    CRect rect(pItem->rcItem);
    COLORREF fill;
    // The mark is tested before the selection, so a marked tab keeps the mark colour even while it
    // is selected.
    if (bMarked)
        fill = m_crMark;
    else if (pItem->itemState == ODS_SELECTED)
        fill = GetSysColor(COLOR_BTNSHADOW);
    else
        fill = GetSysColor(COLOR_BTNFACE);
    pDC->FillSolidRect(rect, fill);
    pDC->SetBkColor(fill);
    rect.top += m_nTextOffset;
    pDC->DrawText(title, &rect, DT_CENTER | DT_WORDBREAK);
    pDC->RestoreDC(saved);
}

// ---- focus and selection ----------------------------------------------------------------------

bool CTabPanel::Activate()
{
    if (m_pOwner == nullptr || !::IsWindow(m_hWnd))
        return false;
    SetFocus();
    SetCurFocus(m_nFocusTab);
    SetCurSel(m_nFocusTab);
    m_pOwner->SetActiveView(this);
    return true;
}

void CTabPanel::FocusView()
{
    Activate();
}

CWnd* CTabPanel::GetViewWindow()
{
    return ::IsWindow(m_hWnd) ? this : nullptr;
}

void CTabPanel::OnSelChange()
{
    const int selected = GetCurSel();
    // Both indices are stored before Activate, which selects m_nFocusTab and would otherwise go
    // back to the previous tab. The selector runs before it too, so the panel ends up with the
    // focus even if showing the view moved it.
    m_nSelectedTab = selected;
    m_nFocusTab = selected;
    if (m_fnSelectView)
        m_fnSelectView(selected);
    Activate();
}

BOOL CTabPanel::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The control's notification for its parent is handled here by the control object itself; TRUE
    // reports it as done, and everything else goes to the base class.
    if (message == WM_NOTIFY && lParam != 0) {
        const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
        if (pHeader->code == TCN_SELCHANGE) {
            OnSelChange();
            if (pResult != nullptr)
                *pResult = 0;
            return TRUE;
        }
    }
    return CTabCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

void CTabPanel::OnSetFocus(CWnd* pOldWnd)
{
    CTabCtrl::OnSetFocus(pOldWnd);
    // Focus can also arrive without Activate, by a mouse click for instance, and the owner must
    // learn of it then too.
    if (m_pOwner != nullptr)
        m_pOwner->SetActiveView(this);
}

void CTabPanel::OnChar(UINT nChar, UINT nRepeat, UINT nFlags)
{
    if (nChar == VK_TAB && m_pOwner != nullptr) {
        // A negative key state means that Shift is down. Tab is used up here and does not reach
        // the base class.
        if (GetKeyState(VK_SHIFT) < 0)
            m_pOwner->FocusPreviousView();
        else
            m_pOwner->FocusNextView();
        return;
    }
    CTabCtrl::OnChar(nChar, nRepeat, nFlags);
}

