// The header window: its sub-windows, their layout, printing, text, the
// context menu and the header dialog's answer.
#include "reportui/ReportHeaderWin.h"

#include <algorithm>
#include <string>

#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Shell.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportImageData.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reportui/DialogNumbers.h"
#include "reportui/RSHeaderDialog.h"
#include "reportui/ReportTableWin.h"
#include "reportui/ReportTextStreams.h"
#include "reportui/ReportTypeWin.h"

namespace {

// The logo is centred on this line (hundredths of an inch).
constexpr std::int32_t kLogoCentre = 425;

} // namespace

// ---------------------------------------------------------------------------
// Layout arithmetic.

CHeaderStack::CHeaderStack(const SReportRect& header, CSize edge)
    : m_header(header), m_edge(edge), m_nBottom(header.top + edge.cy)
{
}

// Gives the next band across the header, inside both side edges, and moves the running position
// below it by kGap. With a header from 0 to 850 and an edge of 2, the band runs from 2 to 848.
SReportRect CHeaderStack::Stack(std::int32_t nHeight)
{
    const SReportRect r{m_header.left + m_edge.cx, m_nBottom, m_header.right - m_edge.cx, m_nBottom + nHeight};
    m_nBottom = r.bottom + kGap;
    return r;
}

SReportRect CHeaderStack::Centre(std::int32_t nWidth, std::int32_t nHeight)
{
    // The item is centred between the header's sides: width 400 in a header from 0 to 850 gives
    // left (850 - 400) / 2 = 225 and right 625.
    const std::int32_t left = m_header.left + (m_header.right - m_header.left - nWidth) / 2;
    const SReportRect r{left, m_nBottom, left + nWidth, m_nBottom + nHeight};
    m_nBottom = r.bottom + kGap;
    return r;
}

// The height is relative to the header's top and includes the gap after the last placed item; with
// nothing placed it is twice the vertical edge.
std::int32_t CHeaderStack::Height() const { return m_nBottom + m_edge.cy - m_header.top; }

bool LogoRectForSize(SReportRect& rect, double dHeight, double dWidth)
{
    std::int32_t nHeight = 0;
    std::int32_t nWidth = 0;
    // Half the width is converted and used on both sides, so a width of 2.5 inches gives 125 each
    // way, from 300 to 550. Both conversions come before the first write: on failure rect is
    // unchanged.
    if (!InchesToHundredths(dHeight, nHeight) || !InchesToHundredths(dWidth / 2.0, nWidth))
        return false;
    rect.bottom = rect.top + nHeight;
    rect.left = kLogoCentre - nWidth;
    rect.right = kLogoCentre + nWidth;
    return true;
}

// ---------------------------------------------------------------------------
// The window.

CReportHeaderWin::CReportHeaderWin() = default;

CReportHeaderWin::~CReportHeaderWin()
{
    // The sub-windows are children of the report window, not of this one, so DestroyWindow would
    // not take them along; they go first, while the header item is still linked.
    m_subWindows.clear();
    Unlink();
    DestroyWindow();
}

// Null when no item is linked or the item is not a header; callers test for it before they use the
// header.
CReportHeaderData* CReportHeaderWin::GetHeader() const
{
    CReportDataItemBase* pItem = GetItem();
    return pItem != nullptr && pItem->GetKind() == CReportDataItemBase::kHeader ? dynamic_cast<CReportHeaderData*>(pItem)
                                                                               : nullptr;
}

CReportDataItemViewBase* CReportHeaderWin::GetSubWindow(std::size_t i) const
{
    return i < m_subWindows.size() ? m_subWindows[i].get() : nullptr;
}

CReportDataItemViewBase* CReportHeaderWin::FindSubWindow(const CReportDataItemBase* pItem) const
{
    // Without this test a null argument would match a sub-window that has lost its item.
    if (pItem == nullptr)
        return nullptr;
    for (const auto& window : m_subWindows)
        if (window->GetItem() == pItem)
            return window.get();
    return nullptr;
}

// Sub-items are recognised by address. The caption and the logo follow their flags, the note needs
// a non-empty text, and the others are shown whenever a header is linked.
bool CReportHeaderWin::IsSubItemShown(const CReportDataItemBase* pItem) const
{
    const CReportHeaderData* pHeader = GetHeader();
    if (pHeader == nullptr || pItem == nullptr)
        return false;
    if (pItem == &pHeader->GetCaptionItem())
        return pHeader->IsCaptionShown() != 0;
    if (pItem == &pHeader->GetLogo())
        return pHeader->IsLogoShown() != 0;
    if (pItem == &pHeader->GetNoteItem())
        return !pHeader->GetNoteItem().GetText().IsEmpty();
    return true;
}

bool CReportHeaderWin::CreateWindow(CReportDataItemBase* pItem, CWnd* pParent)
{
    // Kept because UpdateSubWindows later creates the sub-windows in this same parent.
    m_pParentWnd = pParent;
    AttachToParent(pItem, pParent);
    const CRect r = pItem != nullptr ? WindowRectInParent() : CRect();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    const auto nId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(this));
    return CWnd::CreateEx(0, u"ZovReportHeaderWin", GetName().GetString(), style, r, pParent, nId) != FALSE;
}

// Brings the windows into line with the header's sub-items. A header must be linked;
// RespondToChange checks that before the call.
void CReportHeaderWin::UpdateSubWindows()
{
    CReportHeaderData* pHeader = GetHeader();
    const std::vector<CReportDataItemBase*>& subItems = pHeader->GetSubItems();
    // Windows whose sub-item has gone.
    std::erase_if(m_subWindows, [&](const std::unique_ptr<CReportDataItemViewBase>& window) {
        // Only the pointers are compared. Erasing an entry destroys its window, and this happens
        // before new windows are made.
        CReportDataItemBase* pItem = window->GetItem();
        return pItem == nullptr || std::find(subItems.begin(), subItems.end(), pItem) == subItems.end();
    });
    // The sub-windows are children of the report window; without it (or
    // before the header window exists) none are made.
    if (m_pParentWnd == nullptr || GetSafeHwnd() == nullptr)
        return;
    for (CReportDataItemBase* pItem : subItems) {
        // Existing windows are kept, so repeated calls add only what is missing. New ones go to
        // the end of the list, whose order is also the order of layout, printing and text.
        if (pItem == nullptr || FindSubWindow(pItem) != nullptr)
            continue;
        std::unique_ptr<CReportDataItemViewBase> window =
            CReportDataItemViewBase::CreateItemWindow(pItem->GetKind(), pItem);
        if (!window)
            continue;
        // A frozen window works on its own rectangle, so LayoutHeader can move it or hide it
        // without overwriting the size stored in the sub-item.
        window->FreezeItemRect();
        CReportDataItemViewBase* pWindow = window.get();
        // The list takes ownership here and leaves the local pointer empty, hence the plain
        // pointer for the two calls that follow.
        m_subWindows.push_back(std::move(window));
        pWindow->CreateWindow(pItem, m_pParentWnd);
        pWindow->RespondToChange(0);
    }
}

void CReportHeaderWin::RespondToChange(std::int32_t nCode)
{
    FollowChange(nCode);
    if (GetHeader() == nullptr)
        return;
    UpdateSubWindows();
    // Without SWP_NOZORDER the null window means the top of the z-order: the header rises above
    // its siblings, among them the sub-windows just created.
    if (GetSafeHwnd() != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CReportHeaderWin::Redraw()
{
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
    // The sub-windows are siblings of the header window, so invalidating the header does not reach
    // them.
    for (const auto& window : m_subWindows)
        window->Redraw();
}

void CReportHeaderWin::OnRectChanged()
{
    PlaceWindowAtItem();
    LayoutHeader();
}

// Even a plain move needs a new layout, because the sub-windows' rectangles are computed from the
// header's left and top and do not move with its window.
void CReportHeaderWin::OnMoved()
{
    MoveWindowToItem();
    LayoutHeader();
}

void CReportHeaderWin::OnResized()
{
    SizeWindowToItem();
    LayoutHeader();
}

void CReportHeaderWin::FitToContent()
{
    CReportHeaderData* pHeader = GetHeader();
    if (pHeader == nullptr)
        return;
    SReportRect r = pHeader->GetRect();
    // The layout reads only left, top and right, so the old bottom has no influence. With top 50
    // and a layout height of 120 the new bottom is 170.
    r.bottom = r.top + LayoutHeader();
    pHeader->SetRect(r, false);
}

// Stacks the shown sub-items from the top down in list order and returns the height they need, 0
// without a header. Hidden ones get the Hidden rectangle and take up no height.
std::int32_t CReportHeaderWin::LayoutHeader()
{
    CReportHeaderData* pHeader = GetHeader();
    if (pHeader == nullptr)
        return 0;
    CHeaderStack stack(pHeader->GetRect(), CSize(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)));
    for (const auto& window : m_subWindows) {
        CReportDataItemBase* pItem = window->GetItem();
        if (pItem == nullptr)
            continue;
        SReportRect placed = CHeaderStack::Hidden();
        if (IsSubItemShown(pItem)) {
            // Fitting comes before measuring, since the size read next is the one used for the
            // placement.
            window->FitToContent();
            // The window's size is converted as a length, so that it does
            // not change with the place the window had before.
            const CRect own = window->GetItemRect();
            // For example 192 pixels at 96 per inch give (192 x 100 + 50) / 96 = 200 hundredths.
            const std::int32_t nWidth = ToHundredths(own.right - own.left, window->GetScreenResolutionX());
            const std::int32_t nHeight = ToHundredths(own.bottom - own.top, window->GetScreenResolutionY());
            const SReportRect& stored = pItem->GetRect();
            // The caption and the logo take their height from the stored item, the others from the
            // fitted window. Only the logo keeps its window's width; the rest span the header.
            if (pItem == &pHeader->GetCaptionItem())
                placed = stack.Stack(stored.bottom - stored.top);
            else if (pItem == &pHeader->GetLogo())
                placed = stack.Centre(nWidth, stored.bottom - stored.top);
            else
                placed = stack.Stack(nHeight);
        }
        window->SetItemRect(placed, true);
    }
    return stack.Height();
}

void CReportHeaderWin::SetPageNumber(int nPage)
{
    CReportHeaderData* pHeader = GetHeader();
    if (pHeader == nullptr)
        return;
    // The cast also turns a missing sub-window into null, so one test covers no window and a
    // window of another class.
    auto* pTable = dynamic_cast<CReportTableWin*>(FindSubWindow(&pHeader->GetTable1()));
    if (pTable == nullptr)
        return;
    const CStr text = CStr(IDS_PAGE) + CStr(u" ") + CStr::FromUtf8(std::to_string(nPage));
    pTable->SetCellText(0, 2, text);
}

void CReportHeaderWin::SetPrintOffsets(int x, int y)
{
    CReportDataItemViewBase::SetPrintOffsets(x, y);
    // Each sub-window prints itself and needs the offsets too. One created later does not receive
    // them from here.
    for (const auto& window : m_subWindows)
        window->SetPrintOffsets(x, y);
}

std::int32_t CReportHeaderWin::Paginate(CDC* pDC, const CRect& page, const CRect& area)
{
    // This call fills the header's own pieces; its result is not used. The last page comes from
    // the shown sub-windows, so 0, 0 and 1 give 1, and none shown gives 0.
    CReportDataItemViewBase::Paginate(pDC, page, area);
    std::int32_t nLast = 0;
    for (const auto& window : m_subWindows)
        if (IsSubItemShown(window->GetItem()))
            nLast = std::max(nLast, window->Paginate(pDC, page, area));
    return nLast;
}

CRect CReportHeaderWin::PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area)
{
    CRect result(0, 0, 0, 0);
    for (const auto& window : m_subWindows) {
        if (!IsSubItemShown(window->GetItem()))
            continue;
        const CRect r = window->PrintPage(pDC, nPage, area);
        // Left and top stay 0, so the result reaches from the origin to the farthest right and
        // bottom: pieces ending at (700, 120) and (650, 300) give (0, 0, 700, 300).
        result.right = std::max(result.right, r.right);
        result.bottom = std::max(result.bottom, r.bottom);
    }
    return result;
}

void CReportHeaderWin::WriteText(CWideTextStream& stream)
{
    if (GetHeader() == nullptr)
        return;
    // Pictures write nothing, so the text is the title's and the tables'.
    for (const auto& window : m_subWindows)
        if (window->GetItem() != nullptr && IsSubItemShown(window->GetItem()))
            window->WriteText(stream);
}

void CReportHeaderWin::WriteECD(CEcdWriter& writer) { (void)writer; }

void CReportHeaderWin::CopyHeaderText()
{
    // The text goes on the clipboard without the terminating zero of the
    // clipboard's memory block elsewhere.
    CWideTextStream stream;
    // Without a header nothing is written, and the clipboard call then receives an empty text.
    WriteText(stream);
    platform::SetClipboardText(stream.GetText());
}

// ---------------------------------------------------------------------------
// The header dialog.

int CReportHeaderWin::EditHeader()
{
    CReportHeaderData* pHeader = GetHeader();
    if (pHeader == nullptr)
        return IDCANCEL;
    CReportTextData& title = pHeader->GetCaptionItem();
    CReportImageData& logo = pHeader->GetLogo();
    CReportDataItemViewBase* pTitleWindow = FindSubWindow(&title);
    CReportDataItemViewBase* pLogoWindow = FindSubWindow(&logo);

    // A shown title offers its own font for editing; a hidden one starts from the default font set
    // up below.
    ReportFont font;
    if (pHeader->IsCaptionShown()) {
        font = title.GetFont();
    } else {
        font.SetFont(CStr(u"Arial"), 13, 0);
        font.SetDefaultIndex(1);
        font.SetUseDefault(true);
    }
    CRSHeaderDialog dialog(this, font, pHeader->IsCaptionShown() != 0, pHeader->IsLogoShown() != 0);
    dialog.m_strTitle = title.GetText();
    dialog.m_strLogoFile = logo.GetFileName();
    if (pHeader->IsLogoShown()) {
        // The logo's size as its window shows it (as the stored logo where
        // the logo has no window).
        const SReportRect r = pLogoWindow != nullptr ? pLogoWindow->GetItemRectHundredths() : logo.GetRect();
        // Hundredths become inches, 250 giving 2.5; a rectangle whose bottom lies above its top
        // counts as 0.
        dialog.m_dLogoHeight = std::max(0, r.bottom - r.top) / 100.0;
        dialog.m_dLogoWidth = std::max(0, r.right - r.left) / 100.0;
    }
    const auto result = static_cast<int>(dialog.DoModal());
    // The modal dialog runs a message loop in which the item can be unlinked, so the header is
    // fetched again before the answer is applied.
    pHeader = GetHeader();
    if (result == IDOK && pHeader != nullptr) {
        pHeader->SetFlag(dialog.m_bTitleShown ? 1 : 0);
        // Text and font are stored only for a shown title; hiding it leaves the earlier ones in
        // the item.
        if (dialog.m_bTitleShown) {
            title.SetCaptionText(dialog.m_strTitle);
            title.SetFontRecord(dialog.m_font);
            if (pTitleWindow != nullptr)
                pTitleWindow->SetItemRect(kTitleRect, true);
        }
        pHeader->SetLogoShown(dialog.m_bLogoShown ? 1 : 0);
        if (dialog.m_bLogoShown) {
            // An empty file name keeps the present picture, while the size below is still applied.
            if (!dialog.m_strLogoFile.IsEmpty()) {
                logo.SetFile(dialog.m_strLogoFile);
                if (pLogoWindow != nullptr)
                    pLogoWindow->Redraw();
            }
            // The window shows the new size; the logo item keeps it too, as
            // the layout takes the logo's height from the item.
            SReportRect shown = pLogoWindow != nullptr ? pLogoWindow->GetItemRectHundredths() : logo.GetRect();
            SReportRect stored = logo.GetRect();
            // Both rectangles are local copies, so if either conversion fails neither the item nor
            // the window changes size.
            if (LogoRectForSize(shown, dialog.m_dLogoHeight, dialog.m_dLogoWidth) &&
                LogoRectForSize(stored, dialog.m_dLogoHeight, dialog.m_dLogoWidth)) {
                logo.SetRect(stored);
                if (pLogoWindow != nullptr)
                    pLogoWindow->SetItemRect(shown, true);
            }
        }
        // The header brings itself and its sub-windows up to date before the report window
        // responds.
        RespondToChange(0);
        if (m_pOwner != nullptr)
            m_pOwner->RespondToChange(0);
    }
    // Reached after Cancel as well, so the focus returns to the header however the dialog ends.
    TakeFocus();
    return result;
}

// ---------------------------------------------------------------------------
// Messages.

void CReportHeaderWin::ShowContextMenu(CPoint point)
{
    if (!IsInteractive() || GetSafeHwnd() == nullptr)
        return;
    CMenu menu;
    if (!menu.LoadMenu(kMenuId))
        return;
    // The popup belongs to the loaded menu, which lives until this method returns.
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    // TrackPopupMenu wants screen coordinates, while callers pass client ones. This window owns
    // the menu, so the chosen command arrives in OnCommand.
    ClientToScreen(&point);
    pPopup->TrackPopupMenu(TPM_LEFTBUTTON, point.x, point.y, this);
}

void CReportHeaderWin::OnRButtonUp(UINT flags, CPoint point)
{
    ShowContextMenu(point);
    CWnd::OnRButtonUp(flags, point);
}

void CReportHeaderWin::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Shift+F9 opens the menu from the keyboard at the client origin; a negative key state means
    // that Shift is down.
    if (key == VK_F9 && GetKeyState(VK_SHIFT) < 0)
        ShowContextMenu(CPoint(0, 0));
    CWnd::OnKeyDown(key, repeat, flags);
}

BOOL CReportHeaderWin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menu commands carry 0 in the high word; accelerators and control notifications go straight
    // to the base class.
    if (HIWORD(wParam) != 0)
        return CWnd::OnCommand(wParam, lParam);
    const UINT nCommand = LOWORD(wParam);
    if (nCommand == kCmdEditHeader)
        EditHeader();
    else if (nCommand == kCmdCopy)
        CopyHeaderText();
    TakeFocus();
    return CWnd::OnCommand(wParam, lParam);
}

void CReportHeaderWin::OnPaint()
{
    // The sub-windows beneath show through the client area; only the frame
    // is drawn.
    CPaintDC dc(this);
    DrawFrame(&dc);
}

BOOL CReportHeaderWin::OnEraseBkgnd(CDC* pDC)
{
    (void)pDC;
    // Reporting the background as erased keeps Windows from filling the area over the sub-windows.
    return TRUE;
}

LRESULT CReportHeaderWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The header does nothing with the wheel: it goes on to the report
    // window the header lies in, whose frame scrolls it.
    if (message == WM_MOUSEWHEEL)
        return Default();
    LRESULT result = 0;
    // The shared handling comes first: a message it finishes does not reach this class's own
    // handlers, such as OnKeyDown.
    if (HandleMessage(message, wParam, lParam, &result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}
