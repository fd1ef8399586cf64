/*
 * Places a view's fields in one horizontal row and links the view's window to its frame.
 * AddLayoutField registers a field and fixes its place in m_Layout; Layout then walks that list
 * twice, first to measure the controls and then to move them. A size message reaches Layout
 * through OnSizeChanged, and derived views can change the rectangle through GetLayoutRect. When
 * the window gets the focus, it first reports itself to the frame as the active view and then
 * restores the focus within the view.
 */
#include "ui/ZVView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/Gdi.h"
#include "ui/ZVField.h"
#include "ui/ZVTabField.h"
#include "ui/ZVViewFrame.h"

namespace {

// The minimum and maximum tracking sizes of a view's frame interface.
void ApplyTrackSizes(const CRect& minTrack, const CRect& maxTrack, MINMAXINFO* pInfo)
{
    if (!pInfo)
        return;
    // Each limit is replaced on its own: a minimum of 300 by 0 sets the least width to 300 and
    // keeps the height already in pInfo.
    if (minTrack.Width() != 0)
        pInfo->ptMinTrackSize.x = minTrack.Width();
    if (minTrack.Height() != 0)
        pInfo->ptMinTrackSize.y = minTrack.Height();
    if (maxTrack.Width() != 0)
        pInfo->ptMaxTrackSize.x = maxTrack.Width();
    if (maxTrack.Height() != 0)
        pInfo->ptMaxTrackSize.y = maxTrack.Height();
}

} // namespace

CZVView::CZVView(CWnd* pFrame, const CRect& rect, UINT nTemplateId)
    : CZVBaseView(nTemplateId), CZVFrameInterface(pFrame), m_background(GetSysColor(COLOR_BTNFACE))
{
    CRect r(rect);
    // Both sides must be 0 to take the frame's area. Without a frame no window is created at all.
    if (r.Width() == 0 && r.Height() == 0 && pFrame)
        pFrame->GetClientRect(&r);
    if (pFrame)
        CScrollView::Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r, pFrame, 0);
}

CZVView::~CZVView()
{
    // This frees the row's entries only; the fields they point to are not deleted here.
    m_Layout.clear();
}

void CZVView::GetClientRect(RECT* pRect) const
{
    if (!pRect)
        return;
    CScrollView::GetClientRect(pRect);
    const CSize content = GetTotalSize();
    // A 200 by 40 window with a content size of 300 by 30 gives an area of 300 by 40.
    pRect->right = std::max<LONG>(pRect->right, pRect->left + content.cx);
    pRect->bottom = std::max<LONG>(pRect->bottom, pRect->top + content.cy);
}

void CZVView::SetContentSize(CSize size)
{
    SetScrollSizes(MM_TEXT_VIEW, CSize(std::max<LONG>(0, size.cx), std::max<LONG>(0, size.cy)));
}

CWnd* CZVView::GetViewWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

bool CZVView::HasFields()
{
    // Only row entries count. The tab stops are registered without one, so a view holding nothing
    // else refuses the focus.
    return !m_Layout.empty();
}

bool CZVView::HandleAccelerator(UINT nChar)
{
    return CZVBaseView::HandleMnemonic(nChar);
}

void CZVView::CreateTabField()
{
    // Each stop is looked up first, so a repeated call adds no second one.
    if (!FindField(IDC_TAB_START))
        InsertFieldAt(new CZVTabField(this, IDC_TAB_START), 0);
    if (!FindField(IDC_TAB_END))
        AddField(new CZVTabField(this, IDC_TAB_END));
}

void CZVView::AddLayoutField(CZVField* pField, int nKind)
{
    if (!pField || FindField(pField->GetID()))
        return;
    AddField(pField);
    auto pEntry = std::make_unique<SLayoutEntry>();
    pEntry->pField = pField;
    pEntry->nKind = nKind;
    // Right-aligned fields added as A, B, C are stored as C, B, A, the order in which Layout
    // places them from the right edge inwards.
    if (nKind == LAYOUT_RIGHT) {
        auto it = std::find_if(m_Layout.begin(), m_Layout.end(),
                               [](const auto& p) { return p->nKind == LAYOUT_RIGHT; });
        m_Layout.insert(it, std::move(pEntry));
    } else {
        m_Layout.push_back(std::move(pEntry));
    }
    CheckControlSizes();
}

void CZVView::Layout()
{
    if (!GetViewWindow() || m_Layout.empty())
        return;
    if (CWnd* pFrame = GetParentFrame(); pFrame && pFrame->IsIconic())
        return;
    const CRect client = GetLayoutRect();
    if (client.Width() == 0 || client.Height() == 0)
        return;
    int nTotal = 0;
    bool bSpread = false;
    for (const auto& pEntry : m_Layout) {
        CWnd* pWnd = pEntry->pField ? pEntry->pField->GetWindow() : nullptr;
        if (!pWnd)
            continue;
        CRect r;
        pWnd->GetWindowRect(&r);
        nTotal += r.Width();
        if (pEntry->nKind == LAYOUT_SPREAD)
            bSpread = true;
    }
    int nLeft = client.left + 10;
    int nRight = client.right - 10;
    const int nCount = static_cast<int>(m_Layout.size());
    const int nFree = client.Width() - nTotal - 20;
    // The 20 pixels taken off are the two side margins. Three controls of 80 in a width of 400
    // leave 140 free, a gap of 70: with spreading they start at 10, 160 and 310, and the last ends
    // at 390.
    int nGap = nCount >= 2 ? nFree / (nCount - 1) : nFree;
    // One spread entry is enough to widen the gaps of the whole row. Without one the gap is at
    // most 10, and less when room is short: 12 free pixels between three controls give 6.
    if (!bSpread || nTotal + 20 > client.Width()) {
        // A row that does not fit gets the plain gap of 10 pixels and runs
        // past the right edge.
        nGap = nGap < 0 ? 10 : std::min(nGap, 10);
    }
    for (const auto& pEntry : m_Layout) {
        CWnd* pWnd = pEntry->pField ? pEntry->pField->GetWindow() : nullptr;
        if (!pWnd)
            continue;
        CRect r;
        pWnd->GetWindowRect(&r);
        const int nWidth = r.Width();
        const int nHeight = r.Height();
        const int nTop = client.Height() / 2 - nHeight / 2;
        if (pEntry->nKind == LAYOUT_RIGHT) {
            pWnd->MoveWindow(nRight - nWidth, nTop, nWidth, nHeight, FALSE);
            nRight = nRight - nWidth - nGap;
        } else {
            pWnd->MoveWindow(nLeft, nTop, nWidth, nHeight, FALSE);
            nLeft = nLeft + nWidth + nGap;
        }
    }
    // The controls were moved without repainting, so one repaint of the whole view follows.
    Invalidate(TRUE);
}

CRect CZVView::GetLayoutRect()
{
    CRect client;
    GetClientRect(&client);
    return client;
}

void CZVView::OnSizeChanged()
{
    Layout();
}

void CZVView::FillBackground(CDC* pDC)
{
    if (!pDC)
        return;
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, m_background);
}

void CZVView::SetTrackSizes(MINMAXINFO* pInfo)
{
    ApplyTrackSizes(m_rectMinTrack, m_rectMaxTrack, pInfo);
}

void CZVView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    OnSizeChanged();
}

BOOL CZVView::OnEraseBkgnd(CDC* pDC)
{
    FillBackground(pDC);
    return TRUE;
}

void CZVView::OnSetFocus(CWnd* pOldWnd)
{
    // The frame learns of the view before the focus moves on to a field, so that Tab continues
    // from this view. SetActiveView ignores a view that is not in its list or has no row entries.
    if (auto* pFrame = dynamic_cast<CZVViewFrame*>(GetOwnerFrame()))
        pFrame->SetActiveView(this);
    CScrollView::OnSetFocus(pOldWnd);
    RestoreFocus(pOldWnd);
}

void CZVView::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    SetTrackSizes(pInfo);
}
