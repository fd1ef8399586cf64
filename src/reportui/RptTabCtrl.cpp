/*
 * Runs a tab control whose tabs carry one item-data word, either a report pointer or a 32-bit
 * value, and tells one notification object about selection changes. Selections by the user arrive
 * through OnChildNotify, those by the program through SelectTab, and both end in Notify. Key
 * presses are posted on to the registered report system window, and Tab also moves the focus ring,
 * which OnSetFocus and CTabFocus::TakeFocus keep in step with the window focus. Layout computes
 * the page rectangle on creation, at a resize and whenever GetDisplayRect is called.
 */
#include "reportui/RptTabCtrl.h"

#include <algorithm>

#include "platform/ui/Gdi.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/WinDefs.h"

namespace {

HWND g_hReportSystemWnd = nullptr;

// The font's output and clipping precision: by characters.
constexpr BYTE kOutCharacterPrecis = 2;
constexpr BYTE kClipCharacterPrecis = 1;

} // namespace

void SetReportSystemWindow(HWND hWnd) { g_hReportSystemWnd = hWnd; }

HWND GetReportSystemWindow() { return g_hReportSystemWnd; }

CRptTabCtrlNotify::~CRptTabCtrlNotify() = default;

CRptTabCtrl::CRptTabCtrl() : m_focus(*this) {}

CRptTabCtrl::~CRptTabCtrl() { m_pNotify = nullptr; }

// A null report finds the first tab whose item data is zero.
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

int CRptTabCtrl::InsertTab(const CStr& title, int nPosition, std::int32_t nValue)
{
    const int nCount = GetItemCount();
    if (nPosition < 0 || nPosition >= nCount)
        nPosition = nCount;
    const std::u16string text = title.ToU16String();
    return InsertItem(nPosition, text.c_str(), static_cast<LPARAM>(nValue));
}

void CRptTabCtrl::DeleteAllTabs()
{
    // Goes from the last tab to the first, since a deletion shifts the indexes after it.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        DeleteItem(i);
}

void CRptTabCtrl::SelectTab(int nIndex)
{
    const int nCount = GetItemCount();
    if (nCount <= 0)
        return;
    nIndex = std::max(0, std::min(nIndex, nCount - 1));
    SetCurSel(nIndex);
    // Sent even when the tab was already selected.
    Notify();
}

int CRptTabCtrl::FindTabByValue(std::int32_t nValue) const
{
    if (GetSafeHwnd() == nullptr)
        return -1;
    // Compares the low 32 bits of the item data, so a negative value widened to LPARAM by
    // InsertTab still matches.
    for (int i = 0; i < GetItemCount(); ++i)
        if (static_cast<std::int32_t>(GetItemData(i)) == nValue)
            return i;
    return -1;
}

bool CRptTabCtrl::SelectTabByValue(std::int32_t nValue)
{
    const int nIndex = FindTabByValue(nValue);
    if (nIndex < 0)
        return false;
    SelectTab(nIndex);
    return true;
}

bool CRptTabCtrl::GetFocusedTabValue(std::int32_t& nValue) const
{
    const int nIndex = GetSafeHwnd() != nullptr ? GetCurFocus() : -1;
    // On failure nValue keeps what the caller put there.
    if (nIndex < 0 || nIndex >= GetItemCount())
        return false;
    nValue = static_cast<std::int32_t>(GetItemData(nIndex));
    return true;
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
    // The cast holds only for tabs inserted with a report; one inserted with a number must be read
    // through the value methods.
    return reinterpret_cast<CReportTypeData*>(GetItemData(nIndex));
}

int CRptTabCtrl::OnCreate()
{
    if (CTabCtrl::OnCreate() == -1)
        return -1;
    SetWindowText(kWindowText);
    // Eight points: the size the face's smallest screen font has.
    CClientDC dc(this);
    // A negative height asks for the character height without internal leading: at 96 dpi, 8
    // points give -11.
    const int nHeight = -MulDiv(kFontPoints, dc.GetDeviceCaps(LOGPIXELSY), 72);
    if (m_font.GetSafeHandle() == nullptr)
        m_font.CreateFont(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, kOutCharacterPrecis,
                          kClipCharacterPrecis, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kFontFace);
    SetFont(&m_font, FALSE);
    Layout();
    return 0;
}

void CRptTabCtrl::OnSize(UINT type, int cx, int cy)
{
    CTabCtrl::OnSize(type, cx, cy);
    Layout();
}

CRect CRptTabCtrl::GetDisplayRect() const
{
    Layout();
    return m_rcPage;
}

void CRptTabCtrl::Layout() const
{
    if (GetSafeHwnd() == nullptr)
        return;
    // An empty control has no tab to measure, so the default height stays until a tab exists. A
    // first tab 22 high gives a row of 21.
    if (!m_bMeasured && GetItemCount() > 0) {
        CRect tab;
        if (GetItemRect(0, &tab) && tab.Height() > 1) {
            m_nTabHeight = tab.Height() - 1;
            m_bMeasured = true;
        }
    }
    // Inside the frame on the left, the right and the bottom; the tab row
    // and the frame above the page.
    CRect rect;
    GetClientRect(&rect);
    rect.DeflateRect(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    rect.top += m_nTabHeight;
    // A control smaller than its frame and tab row gets an empty page, not an inverted one: with a
    // frame of 4, a row of 21 and a client height of 20, top is 25 and bottom rises from 16 to 25.
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
    m_rcPage = rect;
}

BOOL CRptTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only WM_NOTIFY carries an NMHDR here, so the message is tested before the pointer is read.
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && pHeader != nullptr && pHeader->code == TCN_SELCHANGE) {
        Notify();
        return TRUE;
    }
    return CTabCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CRptTabCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_TAB) {
        // A negative key state means the key is down. Shift is tested first, so it goes backwards
        // with or without Ctrl.
        if (GetKeyState(VK_SHIFT) < 0)
            m_focus.FocusPrevious();
        else if (GetKeyState(VK_CONTROL) >= 0)
            m_focus.FocusNext();
    }
    // Puts the message's lParam together again: repeat 1 and flags 0x0F give 0x000F0001.
    PostToReportSystem(WM_KEYDOWN, key, LPARAM(repeat) | (LPARAM(flags) << 16));
    CTabCtrl::OnKeyDown(key, repeat, flags);
}

LRESULT CRptTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Plain key presses are posted by OnKeyDown, so only the system ones are posted here.
    if (message == WM_SYSKEYDOWN)
        PostToReportSystem(message, wParam, lParam);
    return CTabCtrl::WindowProc(message, wParam, lParam);
}

void CRptTabCtrl::PostToReportSystem(UINT message, WPARAM wParam, LPARAM lParam) const
{
    const HWND hSystem = GetReportSystemWindow();
    // The registered handle is not owned and may outlive its window.
    if (hSystem != nullptr && ::IsWindow(hSystem))
        ::PostMessage(hSystem, message, wParam, lParam);
}

BOOL CRptTabCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg != nullptr && pMsg->hwnd == GetSafeHwnd() && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
        // Splits lParam the way OnKeyDown joins it; TRUE then keeps the message from being
        // dispatched and handled twice.
        OnKeyDown(VK_TAB, UINT(pMsg->lParam & 0xFFFF), UINT((pMsg->lParam >> 16) & 0xFFFF));
        return TRUE;
    }
    return CTabCtrl::PreTranslateMessage(pMsg);
}

void CRptTabCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CTabCtrl::OnSetFocus(pOldWnd);
    if (!m_focus.IsFocused())
        m_focus.CFocusItem::TakeFocus();
}

void CRptTabCtrl::CTabFocus::TakeFocus()
{
    CFocusItem::TakeFocus();
    if (m_owner.GetSafeHwnd() != nullptr && CWnd::GetFocus() != &m_owner)
        m_owner.SetFocus();
}

void CRptTabCtrl::Notify()
{
    if (m_pNotify != nullptr)
        m_pNotify->OnTabSelChange();
}
