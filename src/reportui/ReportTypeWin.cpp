/*
 * Keeps one child window per shown item in step with the linked report page, and lays out,
 * scrolls, prints and writes out those windows. A change notice drops and creates item windows,
 * resolves their placement links, places them and then measures them for the scroll bars, each
 * step relying on the one before. Scrolling changes a stored bar position, from which the visible
 * part of each item window is worked out. Printing is a separate pass that follows the same links.
 * The item list owns the windows; the header pointer and the links are plain pointers, cleared
 * before their target is destroyed.
 */
#include "reportui/ReportTypeWin.h"

#include <algorithm>
#include <climits>

#include "platform/ui/Gdi.h"
#include "platform/ui/MouseTrack.h"
#include "platform/ui/ScrollBar.h"
#include "reportui/ReportDataItemViewBase.h"
#include "reportui/ReportTextStreams.h"

namespace {

bool Contains(const std::vector<std::int32_t>& set, std::int32_t id)
{
    return std::find(set.begin(), set.end(), id) != set.end();
}

void Remove(std::vector<std::int32_t>& set, std::int32_t id)
{
    set.erase(std::remove(set.begin(), set.end(), id), set.end());
}

// A window whose item has gone yields -1, so several such windows count as one id in the placed
// and in-progress lists.
std::int32_t IdOf(const CReportDataItemViewBase* pWindow)
{
    const CReportDataItemBase* pItem = pWindow->GetItem();
    return pItem != nullptr ? pItem->GetItemId() : -1;
}

} // namespace

// The tag holds kTagHigh in its upper 16 bits and the low 16 bits of the object's address below
// them; only the upper half is tested by IsReportTypeWin.
CReportTypeWin::CReportTypeWin(int nMode)
    : m_nMode(nMode),
      m_nTag((kTagHigh << 16) | static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFF))
{
}

CReportTypeWin::~CReportTypeWin()
{
    // The item windows go while the page is still linked and this window still exists. Messages
    // that arrive during DestroyWindow then find an empty item list.
    DestroyItemWindows();
    Unlink();
    DestroyWindow();
}

bool CReportTypeWin::IsReportTypeWin(const CWnd* pWnd)
{
    // A null pointer or a window of another class gives a null cast and so false.
    const auto* p = dynamic_cast<const CReportTypeWin*>(pWnd);
    return p != nullptr && (p->m_nTag >> 16) == kTagHigh;
}

BOOL CReportTypeWin::Create(const CStr& title, const RECT& rect, CWnd* pParent)
{
    // WS_CLIPCHILDREN keeps the background fill in OnPaint from painting over the item windows.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
    if (!CWnd::CreateEx(0, u"ZovReportTypeWin", title.GetString(), style, rect, pParent, kControlId))
        return FALSE;
    // Builds the item windows of a page that was linked before the window existed; Link could not
    // do so then, because RespondToChange returns without a window handle. With no page linked
    // this does nothing.
    RespondToChange(0);
    return TRUE;
}

void CReportTypeWin::DestroyItemWindows()
{
    // This pointer does not own the window, so it is cleared before the list destroys what it
    // points at.
    m_pHeaderWindow = nullptr;
    // Links between the windows go first, so that no window is left
    // pointing at a destroyed one.
    for (auto& entry : m_items)
        entry.second->ClearLinks();
    m_items.clear();
}

void CReportTypeWin::Link(CReportTypeData* pPage)
{
    DestroyItemWindows();
    if (pPage != nullptr)
        pPage->Attach(this);
    else
        Unlink();
    // With a null page this returns at once and the window stays empty, as the old item windows
    // are already gone.
    RespondToChange(0);
}

void CReportTypeWin::Unlink()
{
    if (CReportTypeData* pPage = GetLinked())
        pPage->Detach(this);
}

CReportDataItemViewBase* CReportTypeWin::GetItemWindow(std::size_t index) const
{
    return index < m_items.size() ? m_items[index].second.get() : nullptr;
}

// Compares with the name stored when the entry was made, not with the item's present name. The
// first match wins.
CReportDataItemViewBase* CReportTypeWin::FindItemWindowByName(const CStr& name) const
{
    for (const auto& entry : m_items)
        if (entry.first.ToU16String() == name.ToU16String())
            return entry.second.get();
    return nullptr;
}

// A redraw notice is only passed on to the item windows. Any other code brings the window list in
// line with the page and places everything again, keeping the windows that already exist and
// creating just the missing ones.
void CReportTypeWin::RespondToChange(std::int32_t nCode)
{
    CReportTypeData* pPage = GetLinked();
    if (pPage == nullptr || GetSafeHwnd() == nullptr)
        return;
    if (nCode == CReportDataItemViewBase::kChangeRedraw) {
        for (auto& entry : m_items)
            if (entry.second->GetItem() != nullptr)
                entry.second->RespondToChange(CReportDataItemViewBase::kChangeRedraw);
        return;
    }
    // Windows whose item has gone.
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->second->GetItem() == nullptr) {
            if (it->second.get() == m_pHeaderWindow)
                m_pHeaderWindow = nullptr;
            // Any other window may hold a link to the one about to be erased, so all links are
            // dropped first. ResolveLinks below sets them again.
            for (auto& entry : m_items)
                entry.second->ClearLinks();
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    // Stays null in mode 1, where the body has a pane of its own and needs no room for a header
    // above it.
    CReportDataItemBase* pHeader = m_nMode == 1 ? nullptr : pPage->GetHeaderItem();
    for (std::size_t i = 0; i < pPage->GetItemCount(); ++i) {
        CReportDataItemBase* pItem = pPage->GetItem(i);
        if (pItem == nullptr)
            continue;
        const bool bHeader = pItem == pPage->GetHeaderItem();
        // Mode 1 skips the header and mode 0 skips everything else; mode 2 passes both tests and
        // keeps every item.
        if ((m_nMode == 1 && bHeader) || (m_nMode == 0 && !bHeader))
            continue;
        CReportDataItemViewBase* pWindow = FindItemWindowByName(pItem->GetName());
        bool bNew = false;
        if (pWindow == nullptr) {
            std::unique_ptr<CReportDataItemViewBase> made =
                CReportDataItemViewBase::CreateItemWindow(pItem->GetKind(), pItem);
            // No window could be made for this kind of item, so the item is left out and the rest
            // of the page still shows.
            if (!made)
                continue;
            pWindow = made.get();
            m_items.emplace_back(pItem->GetName(), std::move(made));
            bNew = true;
        }
        // Takes effect in mode 2 only, since mode 0 shows no body items. With a header rectangle
        // ending at 250, the body is shifted down by 251.
        if (pHeader != nullptr && pItem != pHeader)
            pWindow->SetVerticalOffset(pHeader->GetRect().bottom + 1);
        if (bNew) {
            pWindow->CreateWindow(pItem, this);
            if (pItem == pHeader)
                pWindow->RespondToChange(0);
        }
        pWindow->FitToContent();
        pWindow->RespondToChange(0);
        if (bHeader)
            m_pHeaderWindow = pWindow;
    }
    // Links can be resolved only when every window exists, since an item may be linked to one that
    // comes later in the page. The scroll bars come last because they measure the placed
    // rectangles.
    ResolveLinks();
    LayoutItems();
    UpdateScrollBars();
}

void CReportTypeWin::InvalidateItems()
{
    for (auto& entry : m_items)
        if (entry.second->GetItem() != nullptr)
            entry.second->Redraw();
}

// Places the existing windows again without creating, dropping or relinking any.
void CReportTypeWin::Relayout(int nIgnored)
{
    (void)nIgnored;
    LayoutItems();
    UpdateScrollBars();
}

// Looks for the target of a placement link. A window matching both id and name wins at once;
// otherwise an id match is preferred to a name match. For id 7 and name "Sum", a window with id 7
// and another name beats a window with id 9 named "Sum". Null when neither matches.
CReportDataItemViewBase* CReportTypeWin::FindItemWindow(std::int32_t nId, const CStr& name) const
{
    CReportDataItemViewBase* pById = nullptr;
    CReportDataItemViewBase* pByName = nullptr;
    for (const auto& entry : m_items) {
        CReportDataItemViewBase* p = entry.second.get();
        const CReportDataItemBase* pItem = p->GetItem();
        const bool bId = pItem != nullptr && pItem->GetItemId() == nId;
        const bool bName = p->GetName().ToU16String() == name.ToU16String();
        if (bId && bName)
            return p;
        if (bId)
            pById = p;
        if (bName)
            pByName = p;
    }
    return pById != nullptr ? pById : pByName;
}

void CReportTypeWin::ResolveLinks()
{
    // Every window starts unlinked, so that no link of an earlier layout
    // survives a change of the page.
    for (auto& entry : m_items)
        entry.second->ClearLinks();
    for (auto& entry : m_items) {
        CReportDataItemViewBase* pWindow = entry.second.get();
        const CReportDataItemBase* pItem = pWindow->GetItem();
        if (pItem == nullptr)
            continue;
        // Link slot 3 places an item to the right of its target and slot 0 places it below; an
        // item may use both. A target that is not found, or is the item itself, sets no link, so
        // the item keeps its own place in that direction.
        if (CReportDataItemViewBase::IsPlacedRightOf(pItem)) {
            CReportDataItemViewBase* pTarget = FindItemWindow(pItem->GetLinkTarget(3), pItem->GetLinkName(3));
            if (pTarget != nullptr && pTarget != pWindow)
                pWindow->SetRightOf(pTarget);
        }
        if (CReportDataItemViewBase::IsPlacedBelow(pItem)) {
            CReportDataItemViewBase* pTarget = FindItemWindow(pItem->GetLinkTarget(0), pItem->GetLinkName(0));
            if (pTarget != nullptr && pTarget != pWindow)
                pWindow->SetBelow(pTarget);
        }
    }
}

// Places the window after its anchors. A window met again while it is being
// placed (a cycle of links) is left where it is, and a window whose anchor
// could not be placed keeps its own place.
void CReportTypeWin::LayoutItem(CReportDataItemViewBase* pWindow, std::vector<std::int32_t>& placed,
                                std::vector<std::int32_t>& inProgress)
{
    const std::int32_t nId = IdOf(pWindow);
    // Already placed means nothing is left to do; in progress means a cycle has closed, and
    // returning here ends the recursion. For A below B and B below A, starting at A: B finds A in
    // progress, keeps its own place and counts as placed, and A is then set below B.
    if (Contains(placed, nId) || Contains(inProgress, nId))
        return;
    const LinkRecord& links = pWindow->GetLinks();
    if (links.pUpperAnchor != nullptr || links.pLeftAnchor != nullptr) {
        inProgress.push_back(nId);
        const CReportDataItemBase* pItem = pWindow->GetItem();
        if (CReportDataItemViewBase* pAnchor = links.pUpperAnchor) {
            LayoutItem(pAnchor, placed, inProgress);
            if (Contains(placed, IdOf(pAnchor))) {
                const SReportRect own = pWindow->GetItemRectHundredths();
                // Only the top changes here. An anchor group ending at 500 with a gap of 20 puts
                // the top at 520.
                pWindow->MoveItemTo(own.left, pAnchor->GroupBottom(3) + pItem->GetLinkGap(0), true);
            }
        }
        if (CReportDataItemViewBase* pAnchor = links.pLeftAnchor) {
            LayoutItem(pAnchor, placed, inProgress);
            if (Contains(placed, IdOf(pAnchor))) {
                // The rectangle is read again because the upper anchor may just have moved the
                // window. Its new top is kept while the left edge becomes the anchor's right edge
                // plus the gap.
                const SReportRect own = pWindow->GetItemRectHundredths();
                pWindow->MoveItemTo(pAnchor->GetItemRectHundredths().right + pItem->GetLinkGap(3), own.top, true);
            }
        }
        Remove(inProgress, nId);
    }
    placed.push_back(nId);
}

void CReportTypeWin::LayoutItems()
{
    if (GetLinked() == nullptr)
        return;
    // A lone window is fitted to the client area and put at the origin instead of being placed by
    // its stored rectangle and links. The header pane of mode 0 is such a case.
    if (m_items.size() == 1) {
        CReportDataItemViewBase* pWindow = m_items.front().second.get();
        pWindow->FreezeItemRect();
        const CSize size = pWindow->SizeForClient(ClientSize());
        pWindow->SetDeviceRect(CRect(0, 0, size.cx, size.cy), true);
        return;
    }
    std::vector<std::int32_t> placed;
    std::vector<std::int32_t> inProgress;
    for (auto& entry : m_items)
        LayoutItem(entry.second.get(), placed, inProgress);
}

CSize CReportTypeWin::ClientSize() const
{
    CRect r;
    GetClientRect(&r);
    return {r.Width(), r.Height()};
}

// Measures the box around all item windows, derives both bar ranges from it and then refreshes the
// visible parts. To be called after each layout, as the ranges are not otherwise brought up to
// date.
void CReportTypeWin::UpdateScrollBars()
{
    if (m_items.empty())
        return;
    int nTop = INT_MAX;
    int nLeft = INT_MAX;
    int nBottom = 0;
    int nRight = 0;
    for (auto& entry : m_items) {
        const CRect r = entry.second->GetItemRect();
        nTop = std::min<int>(nTop, r.top);
        nLeft = std::min<int>(nLeft, r.left);
        nBottom = std::max<int>(nBottom, r.bottom);
        nRight = std::max<int>(nRight, r.right);
    }
    const CSize client = ClientSize();
    // The content now fits the client height but is scrolled past its top, for instance after the
    // window grew, so it is scrolled back to show the top.
    if (nTop < m_bars[SB_VERT].nPos && nBottom - nTop < client.cy)
        ScrollTo(SB_VERT, nTop);
    // Right and bottom edges lie one past the last pixel, while a scroll range includes its
    // maximum.
    --nBottom;
    --nRight;
    if (nBottom < nTop || nRight < nLeft)
        return;
    // Computes a range that always holds the current position, so an update never moves the
    // content by itself. Content 0 to 999 with a page of 300 gives that range at position 0; at
    // position 800 the maximum is stretched to 1100, so that 800 is still the furthest position.
    auto update = [](Bar& bar, int nLow, int nHigh, int nExtent) {
        const int nPos = bar.bSet ? bar.nPos : 0;
        bar.nMin = nLow;
        bar.nMax = nLow + nExtent < nHigh ? nHigh : nLow;
        bar.nPage = nExtent;
        if (nPos < bar.nMin)
            bar.nMin = nPos;
        if (bar.nMax - bar.nPage < nPos)
            bar.nMax = nPos + bar.nPage;
        // Nothing to scroll: the range collapses, which disables the bar. Content 0 to 100 with a
        // page of 300 at position 0 first gets maximum 0, then 300 from the test above, and here 0
        // again.
        if (bar.nMin + bar.nPage == bar.nMax)
            bar.nMax = bar.nMin;
        bar.nPos = nPos;
        bar.bSet = true;
    };
    update(m_bars[SB_VERT], nTop, nBottom, client.cy);
    update(m_bars[SB_HORZ], nLeft, nRight, client.cx);
    ApplyBar(SB_VERT);
    ApplyBar(SB_HORZ);
    platform::RedrawFrame(this);
    PositionItemWindows();
}

void CReportTypeWin::ApplyBar(int nBar)
{
    if (GetSafeHwnd() == nullptr)
        return;
    SCROLLINFO info;
    // SIF_DISABLENOSCROLL greys out an unneeded bar instead of hiding it. Hiding it would change
    // the client size and so cause another layout through OnSize.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = m_bars[nBar].nMin;
    info.nMax = m_bars[nBar].nMax;
    info.nPage = static_cast<UINT>(std::max(0, m_bars[nBar].nPage));
    info.nPos = m_bars[nBar].nPos;
    platform::SetScrollInfo(this, nBar, info, TRUE);
}

// Moves to a position clamped to the bar's range, and keeps the stored position, the window
// contents and the shown bar in agreement. It does not refresh the visible parts of the item
// windows; callers do that afterwards.
void CReportTypeWin::ScrollTo(int nBar, int nPos)
{
    Bar& bar = m_bars[nBar];
    // The last position is the maximum less one page: with range 0 to 999 and page 300, a request
    // for 900 ends at 699. The outer max lets the minimum win when the range is shorter than a
    // page.
    nPos = std::max(bar.nMin, std::min(nPos, bar.nMax - bar.nPage));
    if (nPos == bar.nPos)
        return;
    // Old less new position: going from 100 to 140 gives -40, which moves the contents up.
    const int nDelta = bar.nPos - nPos;
    bar.nPos = nPos;
    if (GetSafeHwnd() != nullptr) {
        platform::ScrollWindow(this, nBar == SB_HORZ ? nDelta : 0, nBar == SB_VERT ? nDelta : 0);
        ApplyBar(nBar);
    }
}

// Works out the wanted position and leaves the clamping to ScrollTo, so the sums here may run past
// either end. A line is an eighth of a page: 37 pixels for a page of 300.
void CReportTypeWin::Scroll(int nBar, UINT nCode, int nThumb)
{
    const Bar& bar = m_bars[nBar];
    int nPos = bar.nPos;
    switch (nCode) {
    case SB_LINEUP: nPos -= bar.nPage / 8; break;
    case SB_LINEDOWN: nPos += bar.nPage / 8; break;
    case SB_PAGEUP: nPos -= bar.nPage; break;
    case SB_PAGEDOWN: nPos += bar.nPage; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nPos = nThumb; break;
    case SB_TOP: nPos = bar.nMin; break;
    case SB_BOTTOM: nPos = bar.nMax - bar.nPage; break;
    default: break;
    }
    ScrollTo(nBar, nPos);
    // While the thumb is dragged, the range must not change under it, so only the visible parts
    // are refreshed. Every other code, including the end-of-scroll code that falls to the default
    // case, recomputes the ranges.
    if (nCode == SB_THUMBTRACK)
        PositionItemWindows();
    else
        UpdateScrollBars();
}

void CReportTypeWin::ScrollByKey(UINT key)
{
    // A negative key state means that Ctrl is held down. Home and End ignore it and always scroll
    // vertically.
    const UINT msg = GetKeyState(VK_CONTROL) < 0 ? WM_HSCROLL : WM_VSCROLL;
    switch (key) {
    case VK_DOWN: SendMessage(msg, SB_LINEDOWN, 0); break;
    case VK_UP: SendMessage(msg, SB_LINEUP, 0); break;
    case VK_NEXT: SendMessage(msg, SB_PAGEDOWN, 0); break;
    case VK_PRIOR: SendMessage(msg, SB_PAGEUP, 0); break;
    case VK_HOME: SendMessage(WM_VSCROLL, SB_TOP, 0); break;
    case VK_END: SendMessage(WM_VSCROLL, SB_BOTTOM, 0); break;
    default: break;
    }
}

// Tells each item window how much of it is cut off at the top and left and how much remains in
// view. With 100 to 300 visible, an item from 50 to 350 gets a clip of 50 and a height of 200. An
// item wholly out of view gets a height or width of zero or less: one from 320 to 400 gets -20.
void CReportTypeWin::PositionItemWindows()
{
    const CSize client = ClientSize();
    const int nVisTop = m_bars[SB_VERT].nPos;
    const int nVisBottom = nVisTop + client.cy;
    const int nVisLeft = m_bars[SB_HORZ].nPos;
    const int nVisRight = nVisLeft + client.cx;
    for (auto& entry : m_items) {
        const CRect r = entry.second->GetItemRect();
        const int nClipTop = r.top < nVisTop ? nVisTop - r.top : 0;
        int nHeight = r.bottom - std::max<int>(r.top, nVisTop);
        if (r.bottom > nVisBottom)
            nHeight -= r.bottom - nVisBottom;
        const int nClipLeft = r.left < nVisLeft ? nVisLeft - r.left : 0;
        int nWidth = r.right - std::max<int>(r.left, nVisLeft);
        if (r.right > nVisRight)
            nWidth -= r.right - nVisRight;
        entry.second->SetVisiblePart(nClipTop, nHeight, nClipLeft, nWidth);
    }
}

void CReportTypeWin::EnsureItemVisible(CReportDataItemViewBase* pWindow)
{
    if (pWindow == nullptr)
        return;
    const CRect r = pWindow->GetItemRect();
    const int nVisBottom = m_bars[SB_VERT].nPos + ClientSize().cy;
    // The bottom is brought into view first and the top last, so an item taller than the client
    // area ends up showing its top. With a client height of 200 at position 0, an item from 50 to
    // 400 scrolls to 200 and then back to 50, as far as the range allows.
    if (r.bottom > nVisBottom)
        ScrollTo(SB_VERT, m_bars[SB_VERT].nPos + (r.bottom - nVisBottom));
    if (r.top < m_bars[SB_VERT].nPos)
        ScrollTo(SB_VERT, r.top);
    PositionItemWindows();
}

void CReportTypeWin::ScrollHorizontallyBy(int n)
{
    ScrollTo(SB_HORZ, m_bars[SB_HORZ].nPos + n);
    PositionItemWindows();
}

// ---------------------------------------------------------------------------
// Printing and output.

void CReportTypeWin::SetupPrintPage(CDC* pDC, const CRect& page, const void* pPrinterSettings)
{
    (void)pPrinterSettings;
    m_nPrintOffsetX = 0;
    m_nPrintOffsetY = 0;
    m_pageRect = page;
    m_printArea = page;
    // The header keeps its place at the top of the page, and the area for the other items starts
    // at its printed bottom edge. Its offsets are reset before it is measured. Without a header
    // the print area is the whole page.
    if (m_pHeaderWindow != nullptr) {
        m_pHeaderWindow->SetPrintOffsets(0, 0);
        m_printArea.top = m_pHeaderWindow->GetPrinterRect(pDC).bottom;
    }
}

// Paginates the anchors of a window before the window itself. As in LayoutItem, the in-progress
// list ends a cycle of links.
std::int32_t CReportTypeWin::PaginateItem(CDC* pDC, CReportDataItemViewBase* pWindow,
                                          std::vector<std::int32_t>& placed, std::vector<std::int32_t>& inProgress)
{
    const std::int32_t nId = IdOf(pWindow);
    if (Contains(placed, nId) || Contains(inProgress, nId))
        return 0;
    const LinkRecord& links = pWindow->GetLinks();
    if (links.pUpperAnchor != nullptr || links.pLeftAnchor != nullptr) {
        inProgress.push_back(nId);
        if (links.pUpperAnchor != nullptr)
            PaginateItem(pDC, links.pUpperAnchor, placed, inProgress);
        if (links.pLeftAnchor != nullptr)
            PaginateItem(pDC, links.pLeftAnchor, placed, inProgress);
        Remove(inProgress, nId);
    }
    pWindow->SetPrintOffsets(m_nPrintOffsetX, m_nPrintOffsetY);
    const std::int32_t nLast = pWindow->Paginate(pDC, m_pageRect, m_printArea);
    placed.push_back(nId);
    return nLast;
}

int CReportTypeWin::GetPageCount(CDC* pDC)
{
    if (GetLinked() == nullptr)
        return 0;
    std::vector<std::int32_t> placed;
    std::vector<std::int32_t> inProgress;
    std::int32_t nLargest = 0;
    int nHeaders = 0;
    CReportDataItemViewBase* pGraph = nullptr;
    for (auto& entry : m_items) {
        CReportDataItemViewBase* pWindow = entry.second.get();
        // A page index below 0 (an item far above the page, from a damaged
        // file) counts as the first page.
        nLargest = std::max(nLargest, PaginateItem(pDC, pWindow, placed, inProgress));
        const CReportDataItemBase* pItem = pWindow->GetItem();
        if (pItem != nullptr && pItem->GetKind() == CReportDataItemBase::kHeader)
            ++nHeaders;
        if (pItem != nullptr && pItem->GetKind() == CReportDataItemBase::kGraph)
            pGraph = pWindow;
    }
    // A page made up of just a header and one graph is printed on a single sheet. This replaces
    // the pagination the graph was given in the loop above.
    if (m_items.size() == 2 && nHeaders == 1 && pGraph != nullptr) {
        pGraph->PaginateOnOnePage(pDC, m_pageRect, m_printArea);
        nLargest = 0;
    }
    // Page indexes start at 0, so a largest index of 2 means 3 pages. The count is kept because
    // WritePageText derives the last page index from it.
    m_nPageCount = nLargest + 1;
    return m_nPageCount;
}

// Repeats the header on every printed page: it always prints its piece 0, into the full page
// rectangle, while the other items print their piece for this page into the area below. The
// returned rectangle is always empty.
CRect CReportTypeWin::DrawPage(CDC* pDC, int nPage, int nRunningPage)
{
    CReportDataItemViewBase* pHeader = nullptr;
    for (auto& entry : m_items) {
        const CReportDataItemBase* pItem = entry.second->GetItem();
        if (pItem != nullptr && pItem->GetKind() == CReportDataItemBase::kHeader) {
            pHeader = entry.second.get();
            break;
        }
    }
    if (pHeader != nullptr) {
        pHeader->SetPageNumber(nRunningPage + 1);
        pHeader->PrintPage(pDC, 0, m_pageRect);
    }
    for (auto& entry : m_items)
        if (entry.second.get() != pHeader)
            entry.second->PrintPage(pDC, nPage, m_printArea);
    return CRect();
}

// Reorders the list itself, so indexes passed to GetItemWindow may mean other windows afterwards.
// Links and the header pointer stay valid because the windows do not move in memory. A window
// whose item has gone sorts as top 0.
void CReportTypeWin::SortByTop()
{
    auto topOf = [](const Entry& e) {
        const CReportDataItemBase* pItem = e.second->GetItem();
        return pItem != nullptr ? pItem->GetRect().top : 0;
    };
    std::stable_sort(m_items.begin(), m_items.end(), [&](const Entry& a, const Entry& b) { return topOf(a) < topOf(b); });
}

void CReportTypeWin::WritePageText(CWideTextStream& stream, int nPage, int nRunningPage)
{
    if (GetLinked() == nullptr)
        return;
    SortByTop();
    if (m_pHeaderWindow != nullptr) {
        m_pHeaderWindow->SetPageNumber(nRunningPage + 1);
        m_pHeaderWindow->WriteText(stream);
        stream.Write(u"\r\n");
    }
    for (auto& entry : m_items) {
        if (entry.second.get() == m_pHeaderWindow || entry.second->GetItem() == nullptr)
            continue;
        // An item that reports nothing written for this page adds no line break either.
        if (entry.second->WritePageText(stream, nPage, m_nPageCount - 1))
            stream.Write(u"\r\n");
    }
}

// Writes the whole page regardless of printed pages: the header first, then the other items from
// top to bottom. Unlike WritePageText, it leaves the header's page number as it was.
void CReportTypeWin::WriteText(CWideTextStream& stream)
{
    if (GetLinked() == nullptr)
        return;
    SortByTop();
    if (m_pHeaderWindow != nullptr) {
        m_pHeaderWindow->WriteText(stream);
        stream.Write(u"\r\n");
    }
    for (auto& entry : m_items) {
        if (entry.second.get() == m_pHeaderWindow || entry.second->GetItem() == nullptr)
            continue;
        entry.second->WriteText(stream);
        stream.Write(u"\r\n");
    }
}

// The header is left out of this output, and the items follow the current list order without being
// sorted first.
void CReportTypeWin::WriteECD(CEcdWriter& writer)
{
    if (GetLinked() == nullptr)
        return;
    for (auto& entry : m_items)
        if (entry.second.get() != m_pHeaderWindow && entry.second->GetItem() != nullptr)
            entry.second->WriteECD(writer);
}

void CReportTypeWin::JoinFocusRing(CFocusItem* pRing)
{
    if (pRing != nullptr)
        for (auto& entry : m_items)
            pRing->JoinRing(entry.second.get());
    // Runs even without a ring, so the item windows are refreshed either way.
    RespondToChange(0);
}

// ---------------------------------------------------------------------------
// Messages.

LRESULT CReportTypeWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VSCROLL:
    case WM_HSCROLL:
        // The thumb position arrives as 16 bits and is read as signed, so 0xFFF6 means -10; a
        // range may start below zero.
        Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CReportTypeWin::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(r, GetSysColor(COLOR_WINDOW));
}

void CReportTypeWin::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimised window reports a size of zero. Laying out for that would lose the present
    // placement, so it is skipped.
    if (cx != 0 && cy != 0) {
        LayoutItems();
        UpdateScrollBars();
    }
}

void CReportTypeWin::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The page window does not keep the focus itself: it hands it to the first item window that
    // reports itself as focused. With none, the focus stays here.
    for (auto& entry : m_items) {
        if (entry.second->IsFocused()) {
            entry.second->TakeFocus();
            break;
        }
    }
}
