/*
 * Connects a report item with the window that shows it, on screen and in print. Item rectangles
 * are in hundredths of an inch, and the geometry methods convert them to screen or printer pixels
 * and back; a frozen window works on a pixel rectangle of its own and leaves the item alone.
 * Changes of the item arrive through OnChange, are queued while deferral is on, and lead to the
 * move, resize and redraw handlers. Links to neighbouring windows decide where pagination puts an
 * item that follows others. HandleMessage keeps the focus and hover flags from which DrawFrame
 * picks the edge to draw.
 */
#include "reportui/ReportDataItemViewBase.h"

#include <algorithm>
#include <unordered_set>

#include "core/BinaryIO.h"
#include "core/Seams.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MouseTrack.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"
#include "reports/model/ReportTableData.h"
#include "reportui/ReportHeaderWin.h"
#include "reportui/ReportImageWin.h"
#include "reportui/ReportTableWin.h"
#include "reportui/ReportTextWin.h"
#include "reportui/ReportTypeWin.h"

namespace {

// The windows of the item kinds the report windows' libraries add (the
// graph's).
CSeamSlotMap<std::int32_t, CReportDataItemViewBase::Maker> g_Makers("Report item windows", "reportui",
                                                                    {{CReportDataItemBase::kGraph, "graph"}});

// Inclusive height of a printer rectangle.
int HeightOf(const CRect& r) { return r.bottom - r.top + 1; }

} // namespace

// The link record carries a pointer back to its window, which ClearLinks has to preserve.
CReportDataItemViewBase::CReportDataItemViewBase() { m_links.pOwner = this; }

CReportDataItemViewBase::~CReportDataItemViewBase() = default;

void CReportDataItemViewBase::RegisterItemWindow(std::int32_t nKind, Maker maker)
{
    g_Makers.Set(nKind, std::move(maker));
}

// Makes the window object for an item kind, or null when the kind has neither a maker nor a
// built-in class. Only the item's name is taken over; linking and creating the actual window are
// left to the caller.
std::unique_ptr<CReportDataItemViewBase> CReportDataItemViewBase::CreateItemWindow(std::int32_t nKind,
                                                                                   CReportDataItemBase* pItem)
{
    std::unique_ptr<CReportDataItemViewBase> window;
    // A registered maker is asked first, so it also replaces the built-in class of the same kind.
    if (const Maker maker = g_Makers.Get(nKind))
        window = maker();
    else if (nKind == CReportDataItemBase::kTable)
        window = std::make_unique<CReportTableWin>();
    else if (nKind == CReportDataItemBase::kHeader)
        window = std::make_unique<CReportHeaderWin>();
    else if (nKind == CReportDataItemBase::kText)
        window = std::make_unique<CReportTextWin>();
    else if (nKind == CReportDataItemBase::kImage)
        window = std::make_unique<CReportImageWin>();
    if (window && pItem != nullptr)
        window->SetName(pItem->GetName());
    return window;
}

// ---------------------------------------------------------------------------
// Observer operations.

void CReportDataItemViewBase::OnChange(std::int32_t nCode)
{
    if (m_bDefer) {
        QueueChange(nCode);
        return;
    }
    RespondToChange(nCode);
}

// Attaches this window as an observer of the item; null means unlink.
void CReportDataItemViewBase::Link(CReportDataItemBase* pItem)
{
    if (pItem == nullptr) {
        Unlink();
        return;
    }
    pItem->Attach(this);
    // A frozen window does not read the item's rectangle on demand, so the new item's place has to
    // be copied into the kept one here.
    if (m_bFrozen)
        SetItemRect(pItem->GetRect(), true);
}

void CReportDataItemViewBase::Unlink()
{
    if (CReportDataItemBase* pItem = GetLinked())
        pItem->Detach(this);
}

// Ignores the offered client size and answers with the item's present size in screen pixels.
CSize CReportDataItemViewBase::SizeForClient(CSize client)
{
    (void)client;
    const CRect r = GetItemRect();
    return {r.Width(), r.Height()};
}

void CReportDataItemViewBase::SetVisiblePart(int, int, int, int) {}

// Without a live window the former resolution stays in force.
void CReportDataItemViewBase::SetResolutionFromWindow(CWnd* pWnd)
{
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(pWnd);
    m_nScreenX = dc.GetDeviceCaps(LOGPIXELSX);
    m_nScreenY = dc.GetDeviceCaps(LOGPIXELSY);
}

// The offset, in hundredths, is applied when rectangles are computed and does not alter the item's
// own rectangle. OnMoved is called directly, so deferral does not hold this move back.
void CReportDataItemViewBase::SetVerticalOffset(std::int32_t nOffset)
{
    m_nVerticalOffset = nOffset;
    OnMoved();
}

// The offsets are in printer pixels: GetPrinterRect subtracts them and SetPrinterRect adds them
// back.
void CReportDataItemViewBase::SetPrintOffsets(int x, int y)
{
    m_nPrintOffsetX = x;
    m_nPrintOffsetY = y;
}

// Decides whether the window can take the focus, has an edge around its content and draws frames.
// A window without an item is not interactive.
bool CReportDataItemViewBase::IsInteractive() const
{
    const CReportDataItemBase* pItem = GetLinked();
    return pItem != nullptr && pItem->IsFlagSet(3);
}

bool CReportDataItemViewBase::CanFocus() const { return IsInteractive(); }

CPoint CReportDataItemViewBase::ContentOrigin() const
{
    return IsInteractive() ? CPoint(m_nEdgeWidth, m_nEdgeHeight) : CPoint(0, 0);
}

// Turns the item's place in the report into a place in the scrolled parent: a left side of 300
// with the owner scrolled by 100 gives 200.
CRect CReportDataItemViewBase::WindowRectInParent() const
{
    CRect r = GetItemRect();
    if (m_pOwner != nullptr)
        r.OffsetRect(-m_pOwner->GetScrollPosition(SB_HORZ), -m_pOwner->GetScrollPosition(SB_VERT));
    return r;
}

// Sets place and size together; MoveWindowToItem and SizeWindowToItem change just one of the two.
// None of them activates the window or alters its stacking order.
void CReportDataItemViewBase::PlaceWindowAtItem()
{
    CWnd* pWnd = GetWnd();
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return;
    const CRect r = WindowRectInParent();
    pWnd->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CReportDataItemViewBase::MoveWindowToItem()
{
    CWnd* pWnd = GetWnd();
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return;
    const CRect r = WindowRectInParent();
    pWnd->SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CReportDataItemViewBase::SizeWindowToItem()
{
    CWnd* pWnd = GetWnd();
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return;
    const CRect r = GetItemRect();
    pWnd->SetWindowPos(nullptr, 0, 0, r.Width(), r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The focus item's own state comes first and may decline the focus, in which case the window focus
// is left where it is. SetFocus is skipped when the window already has it, which avoids another
// round of focus messages.
void CReportDataItemViewBase::TakeFocus()
{
    CFocusItem::TakeFocus();
    if (!IsFocused())
        return;
    CWnd* pWnd = const_cast<CReportDataItemViewBase*>(this)->GetWnd();
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr && CWnd::GetFocus() != pWnd)
        pWnd->SetFocus();
}

void CReportDataItemViewBase::AttachToParent(CReportDataItemBase* pItem, CWnd* pParent)
{
    // The cast is valid only after this check; with another kind of parent m_pOwner keeps its
    // value.
    if (CReportTypeWin::IsReportTypeWin(pParent))
        m_pOwner = static_cast<CReportTypeWin*>(pParent);
    // The resolution must be known before Link, which converts the item's rectangle to pixels for
    // a frozen window. A null item leaves the present link alone, whereas Link itself would remove
    // it.
    SetResolutionFromWindow(pParent);
    if (pItem != nullptr)
        Link(pItem);
}

// ---------------------------------------------------------------------------
// Geometry.

int CReportDataItemViewBase::ToPixels(std::int64_t v, int nResolution)
{
    // Adding 50 rounds a positive value to the nearest pixel: 33 hundredths at 96 dpi are (3168 +
    // 50) / 100 = 32. The 64-bit parameter keeps the product from overflowing int.
    return static_cast<int>((v * nResolution + 50) / 100);
}

int CReportDataItemViewBase::ToHundredths(std::int64_t v, int nResolution)
{
    // A resolution not yet known gives 0 instead of a division by zero. At 96 dpi, 32 pixels are
    // 3250 / 96 = 33 hundredths, the value ToPixels turned into 32.
    if (nResolution == 0)
        return 0;
    return static_cast<int>((v * 100 + 50) / nResolution);
}

// The rectangle in screen pixels within the unscrolled report; empty without an item or a
// resolution.
CRect CReportDataItemViewBase::GetItemRect() const
{
    if (m_bFrozen)
        return m_kept;
    const CReportDataItemBase* pItem = GetLinked();
    if (pItem == nullptr || m_nScreenX == 0)
        return CRect();
    const SReportRect& h = pItem->GetRect();
    // The item's right and bottom belong to it, while a CRect ends one past them, hence the + 1: 0
    // to 99 hundredths at 96 dpi gives 0 to 96, a full inch.
    CRect r(ToPixels(h.left, m_nScreenX), ToPixels(h.top, m_nScreenY), ToPixels(h.right, m_nScreenX) + 1,
            ToPixels(h.bottom, m_nScreenY) + 1);
    r.OffsetRect(0, ToPixels(m_nVerticalOffset, m_nScreenX));
    return r;
}

// A frozen window answers from its kept pixels, so grouping and printing follow the frozen place
// and not the item's.
SReportRect CReportDataItemViewBase::GetItemRectHundredths() const
{
    if (m_bFrozen) {
        if (m_nScreenX == 0 || m_nScreenY == 0)
            return {};
        return {ToHundredths(m_kept.left, m_nScreenX), ToHundredths(m_kept.top, m_nScreenY),
                ToHundredths(m_kept.right, m_nScreenX), ToHundredths(m_kept.bottom, m_nScreenY)};
    }
    const CReportDataItemBase* pItem = GetLinked();
    return pItem != nullptr ? pItem->GetRect() : SReportRect{};
}

// Also stores the printer's resolution, which ToTwips and the link gap in PlaceFirstPiece use
// later; a null DC means the stored one is used again. Right and bottom stay inclusive here, which
// is why heights are taken with HeightOf.
CRect CReportDataItemViewBase::GetPrinterRect(CDC* pDC)
{
    if (pDC != nullptr) {
        m_nPrinterX = pDC->GetDeviceCaps(LOGPIXELSX);
        m_nPrinterY = pDC->GetDeviceCaps(LOGPIXELSY);
    }
    const SReportRect h = GetItemRectHundredths();
    CRect r(ToPixels(h.left, m_nPrinterX), ToPixels(h.top, m_nPrinterY), ToPixels(h.right, m_nPrinterX),
            ToPixels(h.bottom, m_nPrinterY));
    r.OffsetRect(-m_nPrintOffsetX, ToPixels(m_nVerticalOffset, m_nPrinterX) - m_nPrintOffsetY);
    return r;
}

void CReportDataItemViewBase::SetPrinterRect(CDC* pDC, const CRect& rect)
{
    if (GetLinked() == nullptr || pDC == nullptr)
        return;
    const int rx = pDC->GetDeviceCaps(LOGPIXELSX);
    const int ry = pDC->GetDeviceCaps(LOGPIXELSY);
    if (rx == 0 || ry == 0)
        return;
    CRect r = rect;
    // Takes back the shifts GetPrinterRect made, before the scaling to hundredths.
    r.OffsetRect(m_nPrintOffsetX, m_nPrintOffsetY - ToPixels(m_nVerticalOffset, rx));
    auto back = [](std::int64_t v, int res) { return static_cast<std::int32_t>((v * 100 - 50) / res); };
    SetItemRect({back(r.left, rx), back(r.top, ry), back(r.right, rx), back(r.bottom, ry)}, true);
}

CRect CReportDataItemViewBase::ToTwips(const CRect& rect) const
{
    // There are 1440 twips to the inch: 300 pixels at 600 dpi give 432300 / 600 = 720. An unknown
    // resolution gives 0.
    auto twips = [](std::int64_t v, int res) {
        return res == 0 ? 0 : static_cast<int>((v * 1440 + res / 2) / res);
    };
    return {twips(rect.left, m_nPrinterX), twips(rect.top, m_nPrinterY), twips(rect.right, m_nPrinterX),
            twips(rect.bottom, m_nPrinterY)};
}

void CReportDataItemViewBase::FreezeItemRect()
{
    // The rectangle is taken before the flag is set, because GetItemRect returns m_kept as soon as
    // the window is frozen. Freezing twice therefore changes nothing.
    m_kept = GetItemRect();
    m_bFrozen = true;
}

// SetItemRect and SetDeviceRect call each other without looping: a frozen window ends in
// SetDeviceRect with the kept pixels, any other in SetItemRect with the item.
void CReportDataItemViewBase::SetItemRect(const SReportRect& rect, bool bNotify)
{
    if (m_bFrozen) {
        CRect r(ToPixels(rect.left, m_nScreenX), ToPixels(rect.top, m_nScreenY), ToPixels(rect.right, m_nScreenX),
                ToPixels(rect.bottom, m_nScreenY));
        r.OffsetRect(0, ToPixels(m_nVerticalOffset, m_nScreenX));
        SetDeviceRect(r, bNotify);
        return;
    }
    if (CReportDataItemBase* pItem = GetLinked())
        pItem->SetRect(rect, bNotify);
}

void CReportDataItemViewBase::SetDeviceRect(const CRect& rect, bool bNotify)
{
    if (m_bFrozen) {
        if (rect == m_kept)
            return;
        m_kept = rect;
        // The item knows nothing of a kept rectangle, so the window reports the change to itself.
        // An unchanged rectangle has already returned above without a notice.
        if (bNotify)
            RespondToChange(kChangeRect);
        return;
    }
    if (m_nScreenX == 0 || m_nScreenY == 0)
        return;
    SReportRect h{ToHundredths(rect.left, m_nScreenX), ToHundredths(rect.top, m_nScreenY),
                  ToHundredths(rect.right, m_nScreenX), ToHundredths(rect.bottom, m_nScreenY)};
    // Screen positions include the vertical offset and the item's do not, so it is taken off
    // before storing.
    h.top -= m_nVerticalOffset;
    h.bottom -= m_nVerticalOffset;
    SetItemRect(h, bNotify);
}

void CReportDataItemViewBase::MoveItemTo(std::int32_t x, std::int32_t y, bool bNotify)
{
    if (m_bFrozen) {
        if (m_nScreenX != 0)
            MoveDeviceTo(ToPixels(x, m_nScreenX), ToPixels(y, m_nScreenY) + ToPixels(m_nVerticalOffset, m_nScreenX),
                         bNotify);
        return;
    }
    if (CReportDataItemBase* pItem = GetLinked())
        pItem->MoveTo(x, y, bNotify);
}

void CReportDataItemViewBase::MoveDeviceTo(int x, int y, bool bNotify)
{
    if (m_bFrozen) {
        if (m_kept.left == x && m_kept.top == y)
            return;
        // Moves the kept rectangle without changing its size.
        m_kept.MoveToXY(x, y);
        if (bNotify)
            RespondToChange(kChangeMoved);
        return;
    }
    if (m_nScreenX != 0 && m_nScreenY != 0)
        MoveItemTo(ToHundredths(x, m_nScreenX), ToHundredths(y, m_nScreenY) - m_nVerticalOffset, bNotify);
}

void CReportDataItemViewBase::SetItemSize(std::int32_t nWidth, std::int32_t nHeight, bool bNotify)
{
    if (m_bFrozen) {
        if (m_nScreenX != 0)
            SetDeviceSize(ToPixels(nWidth, m_nScreenX), ToPixels(nHeight, m_nScreenY), bNotify);
        return;
    }
    if (CReportDataItemBase* pItem = GetLinked())
        pItem->SetSize(nWidth, nHeight, bNotify);
}

void CReportDataItemViewBase::SetDeviceSize(int nWidth, int nHeight, bool bNotify)
{
    if (m_bFrozen) {
        if (m_kept.right - m_kept.left + 1 == nWidth && m_kept.bottom - m_kept.top + 1 == nHeight)
            return;
        // The kept size is counted inclusively here: a width of 100 from left 10 ends at 109, the
        // same count the comparison above uses.
        m_kept.right = m_kept.left + nWidth - 1;
        m_kept.bottom = m_kept.top + nHeight - 1;
        if (bNotify)
            RespondToChange(kChangeResized);
        return;
    }
    if (m_nScreenX != 0 && m_nScreenY != 0)
        SetItemSize(ToHundredths(nWidth, m_nScreenX), ToHundredths(nHeight, m_nScreenY), bNotify);
}

void CReportDataItemViewBase::SetDeviceHeight(int nHeight, bool bNotify)
{
    if (m_bFrozen) {
        if (m_kept.bottom - m_kept.top + 1 == nHeight)
            return;
        m_kept.bottom = m_kept.top + nHeight - 1;
        if (bNotify)
            RespondToChange(kChangeResized);
        return;
    }
    if (GetLinked() == nullptr || m_nScreenY == 0)
        return;
    const std::int32_t nHeightH = ToHundredths(nHeight, m_nScreenY);
    const SReportRect h = GetItemRectHundredths();
    // The item is left alone when the height comes to the same hundredths: at 300 dpi both 300 and
    // 301 pixels are 100. The width is handed on in hundredths, so it is not rounded by a trip
    // through pixels.
    if (nHeightH != h.bottom - h.top + 1)
        SetItemSize(h.right - h.left + 1, nHeightH, bNotify);
}

// ---------------------------------------------------------------------------
// Change handling.

void CReportDataItemViewBase::FollowChange(std::int32_t nCode)
{
    // The item's present rectangle is compared with the one last acted upon, so a notice without a
    // real change calls no placement handler.
    const CRect r = GetItemRect();
    switch (nCode) {
    case kChangeRefresh:
    case kChangeRect:
        if (!(r == m_lastPlaced)) {
            // Recorded before the handler runs, so a change the handler itself sets off is
            // compared with the new place.
            m_lastPlaced = r;
            OnRectChanged();
        }
        break;
    case kChangeMoved:
        if (r.left != m_lastPlaced.left || r.top != m_lastPlaced.top) {
            m_lastPlaced = r;
            OnMoved();
        }
        break;
    case kChangeResized:
        if (r.Width() != m_lastPlaced.Width() || r.Height() != m_lastPlaced.Height()) {
            m_lastPlaced = r;
            OnResized();
        }
        break;
    case kChangeRedraw:
        Redraw();
        break;
    default:
        break;
    }
}

// Turning deferral off replays the queued codes in the order they first arrived. The flag is
// cleared and the queue swapped out beforehand, so changes raised during the replay cannot disturb
// the loop.
void CReportDataItemViewBase::SetDeferChanges(bool bOn)
{
    m_bDefer = bOn;
    if (bOn)
        return;
    std::deque<std::int32_t> codes;
    codes.swap(m_deferred);
    for (std::int32_t nCode : codes)
        RespondToChange(nCode);
}

void CReportDataItemViewBase::QueueChange(std::int32_t nCode)
{
    // A code is queued once: rect, redraw, rect becomes rect, redraw. That is enough because the
    // replay reads the geometry as it is then.
    if (std::find(m_deferred.begin(), m_deferred.end(), nCode) == m_deferred.end())
        m_deferred.push_back(nCode);
}

// ---------------------------------------------------------------------------
// Placement links.

bool CReportDataItemViewBase::IsPlacedBelow(const CReportDataItemBase* pItem)
{
    // Both the link state and a target are needed; a negative target means there is none.
    return pItem != nullptr && pItem->GetFirstLinkState() == CReportDataItemBase::kLinkedBelow &&
           pItem->GetLinkTarget(0) >= 0;
}

bool CReportDataItemViewBase::IsPlacedRightOf(const CReportDataItemBase* pItem)
{
    return pItem != nullptr && pItem->GetLinkTarget(3) >= 0;
}

// Resets only this window's own record; the pointers other windows hold to it stay as they are.
void CReportDataItemViewBase::ClearLinks()
{
    CReportDataItemViewBase* pOwner = m_links.pOwner;
    m_links = LinkRecord();
    m_links.pOwner = pOwner;
    m_links.nChanged = 1;
}

// Links both ways, so a group can be walked from either end. An anchor has room for one right
// neighbour, and the last window set wins; SetBelow does the same for the lower neighbour.
void CReportDataItemViewBase::SetRightOf(CReportDataItemViewBase* pAnchor)
{
    m_links.pLeftAnchor = pAnchor;
    m_links.nHorzMode = LinkRecord::kRightOf;
    if (pAnchor != nullptr)
        pAnchor->m_links.pRightNeighbour = this;
    m_links.nChanged = 1;
}

void CReportDataItemViewBase::SetBelow(CReportDataItemViewBase* pAnchor)
{
    m_links.pUpperAnchor = pAnchor;
    m_links.nVertMode = LinkRecord::kBelow;
    if (pAnchor != nullptr)
        pAnchor->m_links.pLowerNeighbour = this;
    m_links.nChanged = 1;
}

// The side-by-side group: this window, then the chain to its left, then the
// chain to its right; a member whose item is placed below another item ends
// its side of the chain. A member met twice (a cycle of links read from a
// file) ends the walk.
std::vector<CReportDataItemViewBase*> CReportDataItemViewBase::GroupMembers(int nDirection) const
{
    // Direction 0 walks only to the left, 1 only to the right, and other values, such as the 3
    // used in pagination, walk both ways. For B in a row A, B, C the latter gives B, A, C. The
    // list holds at least this window, whose own placement is not tested.
    std::vector<CReportDataItemViewBase*> members{const_cast<CReportDataItemViewBase*>(this)};
    std::unordered_set<const CReportDataItemViewBase*> seen{this};
    if (nDirection != 1) {
        for (CReportDataItemViewBase* p = m_links.pLeftAnchor;
             p != nullptr && !IsPlacedBelow(p->GetItem()) && seen.insert(p).second; p = p->m_links.pLeftAnchor)
            members.push_back(p);
    }
    if (nDirection != 0) {
        for (CReportDataItemViewBase* p = m_links.pRightNeighbour;
             p != nullptr && !IsPlacedBelow(p->GetItem()) && seen.insert(p).second; p = p->m_links.pRightNeighbour)
            members.push_back(p);
    }
    return members;
}

std::int32_t CReportDataItemViewBase::GroupBottom(int nDirection) const
{
    std::int32_t nBottom = GetItemRectHundredths().bottom;
    for (const CReportDataItemViewBase* p : GroupMembers(nDirection))
        nBottom = std::max(nBottom, p->GetItemRectHundredths().bottom);
    // One past the lowest inclusive bottom: bottoms of 149 and 199 give 200, the first free
    // position below the group.
    return nBottom + 1;
}

// The window whose last piece ends furthest on in the printout, or null when no member has been
// paginated. The page counts before the position, so a piece ending high on page 2 beats one
// ending low on page 1.
CReportDataItemViewBase* CReportDataItemViewBase::LowestInGroup(int nDirection)
{
    CReportDataItemViewBase* pBest = nullptr;
    const PagePiece* pBestPiece = nullptr;
    for (CReportDataItemViewBase* p : GroupMembers(nDirection)) {
        const PagePiece* q = p->LastPiece();
        if (q == nullptr)
            continue;
        if (pBestPiece == nullptr || q->nPage > pBestPiece->nPage ||
            (q->nPage == pBestPiece->nPage && q->rect.bottom > pBestPiece->rect.bottom)) {
            pBest = p;
            pBestPiece = q;
        }
    }
    return pBest;
}

// ---------------------------------------------------------------------------
// Pagination.

void CReportDataItemViewBase::PlaceFirstPiece(CDC* pDC, const CRect& page, const CRect& area, CRect& r,
                                              std::int32_t& n, int& y)
{
    // This comes first because it also stores the printer resolution needed for the gap below.
    r = GetPrinterRect(pDC);
    const int nPageHeight = page.Height();
    // How far the report advances with each page: the page height without the top margin.
    const int H = nPageHeight - area.top;
    const float q = H != 0 ? static_cast<float>(static_cast<double>(r.top - area.top) / H) : 0.0f;
    n = static_cast<std::int32_t>(q);
    const float f =
        nPageHeight != 0 ? static_cast<float>(static_cast<double>(n * area.top + r.top) / nPageHeight) : 0.0f;
    // Amounts to r.top - n * H, apart from rounding. With a page height of 1000, an area top of
    // 100 and r.top 1400, H is 900, n is 1, f is 1.5 and y is 500.
    y = nPageHeight - static_cast<int>(static_cast<float>(nPageHeight) * (static_cast<float>(n + 1) - f));
    // An item linked below others ignores its own position and follows the last piece of the
    // anchor's whole side-by-side group. The anchors must therefore be paginated first; while none
    // of them has a piece, the position computed above stands.
    if (m_links.nVertMode == LinkRecord::kBelow && m_links.pUpperAnchor != nullptr) {
        CReportDataItemViewBase* pLowest = m_links.pUpperAnchor->LowestInGroup(3);
        const PagePiece* pLast = pLowest != nullptr ? pLowest->LastPiece() : nullptr;
        const CReportDataItemBase* pItem = GetItem();
        // The gap is stored in hundredths: 10 at 600 dpi are 60 printer pixels.
        const int nGap = pItem != nullptr ? static_cast<int>(static_cast<std::int64_t>(pItem->GetLinkGap(0)) *
                                                             m_nPrinterY / 100)
                                          : 0;
        if (pLast != nullptr) {
            n = pLast->nPage;
            y = pLast->rect.bottom + nGap;
            // A start at or past the end of the print area moves to the top of the next page.
            if (y >= area.bottom) {
                ++n;
                y = area.top;
            }
        }
    }
}

std::int32_t CReportDataItemViewBase::Paginate(CDC* pDC, const CRect& page, const CRect& area)
{
    CRect r;
    std::int32_t n = 0;
    int y = 0;
    PlaceFirstPiece(pDC, page, area, r, n, y);
    const int h = HeightOf(r);
    // An item that does not fit in the rest of the page moves on as a whole: with an area from 100
    // to 900, a start at 500 and a height of 450 it goes to the next page, rows 100 to 549.
    if (y + h >= area.bottom) {
        ++n;
        y = area.top;
    }
    m_pieces.clear();
    PagePiece piece;
    piece.nPage = n;
    piece.rect = r;
    piece.rect.top = y;
    piece.rect.bottom = y + h - 1;
    piece.bFirst = true;
    // Still too tall for a whole page: with flag 2 set the item gets no piece and the result is 0,
    // otherwise the piece is cut at the end of the area.
    if (piece.rect.bottom > area.bottom) {
        const CReportDataItemBase* pItem = GetItem();
        if (pItem != nullptr && pItem->IsFlagSet(2))
            return 0;
        piece.rect.bottom = area.bottom;
    }
    m_pieces.push_back(piece);
    return n;
}

// Unlike Paginate, keeps the item on the page where it starts and shortens the piece instead of
// moving it on.
std::int32_t CReportDataItemViewBase::PaginateOnOnePage(CDC* pDC, const CRect& page, const CRect& area)
{
    CRect r;
    std::int32_t n = 0;
    int y = 0;
    PlaceFirstPiece(pDC, page, area, r, n, y);
    // The printed piece ends within the print area; the item itself keeps
    // its rectangle, so printing leaves the report as it was.
    if (y + HeightOf(r) >= area.bottom)
        r.bottom = r.top + area.bottom - y - 1;
    m_pieces.clear();
    PagePiece piece;
    piece.nPage = n;
    piece.rect = r;
    piece.rect.top = y;
    // After the shortening above the piece ends just inside the area: a start at 500 with the area
    // ending at 900 leaves a height of 400, rows 500 to 899.
    piece.rect.bottom = std::min<int>(y + HeightOf(r) - 1, area.bottom);
    piece.bFirst = true;
    m_pieces.push_back(piece);
    return n;
}

bool CReportDataItemViewBase::WritePageText(CWideTextStream& stream, std::int32_t nPage, std::int32_t nLastPage)
{
    // The whole text goes out on one page, that of the first piece, held between 0 and the last
    // page: a first piece on page 7 with a last page of 4 is written on page 4. An item without
    // pieces counts as being on page 0.
    const std::int32_t nFirst = m_pieces.empty() ? 0 : std::clamp(m_pieces.front().nPage, 0, std::max(0, nLastPage));
    if (nFirst != nPage)
        return false;
    WriteText(stream);
    return true;
}

bool CReportDataItemViewBase::HasPiece(std::int32_t nPage) const { return GetPiece(nPage) != nullptr; }

// The pointer leads into m_pieces and is valid only until the next pagination.
const PagePiece* CReportDataItemViewBase::GetPiece(std::int32_t nPage) const
{
    for (const PagePiece& piece : m_pieces)
        if (piece.nPage == nPage)
            return &piece;
    return nullptr;
}

CRect CReportDataItemViewBase::GetPieceRect(std::int32_t nPage) const
{
    const PagePiece* p = GetPiece(nPage);
    return p != nullptr ? p->rect : CRect();
}

const PagePiece* CReportDataItemViewBase::LastPiece() const { return m_pieces.empty() ? nullptr : &m_pieces.back(); }

// ---------------------------------------------------------------------------
// Frames and messages.

void CReportDataItemViewBase::EraseFrame(CDC* pDC)
{
    CWnd* pWnd = GetWnd();
    // A background of 1 marks a window whose edge is not to be erased.
    if (m_background == 1 || pDC == nullptr || pWnd == nullptr)
        return;
    CRect r;
    pWnd->GetClientRect(&r);
    const int a = m_nEdgeWidth;
    const int b = m_nEdgeHeight;
    CBrush brush(pDC->GetBkColor());
    // One ring per pixel of edge, drawn in the DC's background colour, which the caller must have
    // set. Where the edges differ, the thinner side stops shrinking first.
    for (int i = 1; i <= std::max(a, b); ++i) {
        pDC->FrameRect(r, &brush);
        r.DeflateRect(i <= a ? 1 : 0, i <= b ? 1 : 0);
    }
}

void CReportDataItemViewBase::PaintFrame()
{
    // Repainting the window repaints its edge (the concrete windows draw
    // it at the end of their painting through DrawFrame).
    if (CWnd* pWnd = GetWnd(); pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
        platform::RedrawFrame(pWnd);
}

void CReportDataItemViewBase::DrawFocusFrame()
{
    m_bFocusFrame = true;
    PaintFrame();
}

// Asks for a leave message so the hover frame can be removed again. A window with children is left
// out, since moving onto a child would count as leaving it.
void CReportDataItemViewBase::DrawHoverFrame()
{
    CWnd* pWnd = GetWnd();
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr && pWnd->GetWindow(GW_CHILD) == nullptr)
        platform::TrackMouseEvent(pWnd, TME_LEAVE);
    PaintFrame();
}

// Only repaints; the caller clears the focus or hover flag first, or the same frame is drawn
// again.
void CReportDataItemViewBase::ClearFrame() { PaintFrame(); }

// The focus frame takes precedence over the hover frame, and without either the edge is drawn in
// the background colour.
void CReportDataItemViewBase::DrawFrame(CDC* pDC)
{
    CWnd* pWnd = GetWnd();
    if (pDC == nullptr || pWnd == nullptr || !IsInteractive())
        return;
    CRect r;
    pWnd->GetClientRect(&r);
    // EraseFrame and the brush below both read the DC's background colour, so it is set before
    // them and restored at the end.
    const COLORREF oldBk = pDC->SetBkColor(m_background == 1 ? GetSysColor(COLOR_WINDOW) : m_background);
    if (m_bFocusFrame) {
        EraseFrame(pDC);
        pDC->DrawEdge(&r, BDR_RAISEDOUTER | BDR_SUNKENINNER, BF_RECT);
    } else {
        EraseFrame(pDC);
        if (m_bHover)
            pDC->DrawFocusRect(r);
        else {
            CBrush brush(pDC->GetBkColor());
            pDC->FrameRect(r, &brush);
        }
    }
    pDC->SetBkColor(oldBk);
}

// Returns true only for WM_NCPAINT, which is thereby finished with; after the other messages the
// window goes on with its own handling.
bool CReportDataItemViewBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    (void)lParam;
    if (pResult != nullptr)
        *pResult = 0;
    CWnd* pWnd = GetWnd();
    switch (message) {
    case WM_CREATE:
        m_background = GetSysColor(COLOR_WINDOW);
        m_nEdgeWidth = GetSystemMetrics(SM_CXEDGE);
        m_nEdgeHeight = GetSystemMetrics(SM_CYEDGE);
        return false;
    case WM_NCHITTEST: {
        if (pWnd == nullptr)
            return false;
        CRect r;
        pWnd->GetWindowRect(&r);
        r.DeflateRect(m_nEdgeWidth, m_nEdgeHeight);
        // The halves are read as signed numbers because screen positions left of or above the main
        // monitor are negative.
        const CPoint p(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                       static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
        // The edge counts as outside, so coming back from it to the content draws the hover frame
        // anew.
        if (!r.PtInRect(p))
            m_bHover = false;
        return false;
    }
    case WM_NCPAINT:
        if (IsInteractive())
            PaintFrame();
        return true;
    case WM_SETFOCUS:
        if (IsInteractive()) {
            // Calls the base version on purpose: this class's TakeFocus would turn to the window
            // focus again from within the focus message.
            CFocusItem::TakeFocus();
            DrawFocusFrame();
            if (m_pOwner != nullptr)
                m_pOwner->EnsureItemVisible(this);
        }
        return false;
    case WM_KILLFOCUS: {
        if (!IsInteractive())
            return false;
        CWnd* pNew = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
        // Focus passing to a child of this window keeps the focus frame; with no new window, or
        // one outside, it is removed.
        if (pWnd != nullptr && (pNew == nullptr || !pWnd->IsChild(pNew))) {
            m_bFocusFrame = false;
            PaintFrame();
        }
        return false;
    }
    case WM_MOUSEMOVE:
        if (IsInteractive() && !m_bFocusFrame && !m_bHover) {
            m_bHover = true;
            DrawHoverFrame();
        }
        // Set even while the focus frame shows, so that on losing the focus DrawFrame falls back
        // to the hover frame.
        m_bHover = true;
        return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (IsInteractive() && pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
            pWnd->SetFocus();
        return false;
    case WM_MOUSELEAVE:
        m_bHover = false;
        ClearFrame();
        return false;
    case WM_KEYDOWN:
        HandleKey(static_cast<UINT>(wParam));
        return false;
    default:
        return false;
    }
}

void CReportDataItemViewBase::HandleKey(UINT key)
{
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    const bool bShift = GetKeyState(VK_SHIFT) < 0;
    // The owner gets to scroll on the key before the focus moves, and Tab is passed to it as well.
    if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr)
        m_pOwner->ScrollByKey(key);
    if (key == VK_TAB) {
        // Shift+Tab goes back, with or without Ctrl, plain Tab goes forward, and Ctrl+Tab moves
        // nothing here.
        if (bShift)
            FocusPrevious();
        else if (!bCtrl)
            FocusNext();
    }
}

// ---------------------------------------------------------------------------

std::int32_t KeepTogetherRows(const CReportTableData& table)
{
    return table.GetKeepTogetherRows();
}
