/*
 * Provides the scrolling window that painted views derive from and routes its messages to virtual
 * hooks: OnDraw to Draw, OnEraseBkgnd to EraseBackground and OnSize to OnSizeChanged. The content
 * size is kept in the scroll view's total size, from which GetClientRect derives the drawing area.
 * Without a frame no window is created, and GetViewWindow returns null.
 */
#include "ui/ZVDrawView.h"

#include <algorithm>

CZVDrawView::CZVDrawView(CWnd* pFrame, const CRect& rect, COLORREF background)
    : CZVBaseView(0), CZVFrameInterface(pFrame), m_background(background)
{
    CRect r(rect);
    if (r.Height() == 0 && r.Width() != 0 && pFrame)
        pFrame->GetClientRect(&r);
    if (pFrame)
        CScrollView::Create(nullptr, u"", WS_CHILD | WS_VISIBLE, r, pFrame, 0);
}

CZVDrawView::~CZVDrawView() = default;

void CZVDrawView::GetClientRect(RECT* pRect) const
{
    if (!pRect)
        return;
    CScrollView::GetClientRect(pRect);
    const CSize content = GetTotalSize();
    // Each direction is raised by itself: a window of 300 by 200 with a content size of 400 by 150
    // gives an area of 400 by 200.
    pRect->right = std::max<LONG>(pRect->right, pRect->left + content.cx);
    pRect->bottom = std::max<LONG>(pRect->bottom, pRect->top + content.cy);
}

void CZVDrawView::SetContentSize(CSize size)
{
    // Negative sizes become 0, which GetClientRect takes as no least size in that direction.
    SetScrollSizes(MM_TEXT_VIEW, CSize(std::max<LONG>(0, size.cx), std::max<LONG>(0, size.cy)));
}

void CZVDrawView::Layout(UINT /*nType*/, int /*cx*/, int /*cy*/) {}

void CZVDrawView::Update() {}

void CZVDrawView::MoveToRect(const CRect& rect)
{
    if (::IsWindow(GetSafeHwnd()))
        MoveWindow(rect, TRUE);
}

BOOL CZVDrawView::EraseBackground(CDC* pDC)
{
    if (!pDC)
        return FALSE;
    CRect client;
    // This is the enlarged drawing area, so the part reached by scrolling is filled as well.
    GetClientRect(&client);
    pDC->FillSolidRect(client, m_background);
    return TRUE;
}

void CZVDrawView::OnSizeChanged(UINT /*nType*/, int /*cx*/, int /*cy*/) {}

void CZVDrawView::DrawProgressBar(CDC* pDC, WORD nLeft, WORD nTop, WORD nRight, WORD nBottom, COLORREF colour,
                                  const CStr& strText, WORD nPercent)
{
    if (!pDC)
        return;
    // The colours, background mode and pen position set below are undone by RestoreDC, so the
    // caller's device context comes back unchanged.
    const int nSaved = pDC->SaveDC();
    // A percentage above 100 (an overshooting measurement) fills the whole
    // bar and nothing beyond it.
    const int nClamped = nPercent > 100 ? 100 : nPercent;
    // Multiplying before dividing keeps the integer result exact enough: from 10 to 210 at 25
    // percent gives 10 + 200 * 25 / 100 = 60. The WORD values are promoted to int, so the product
    // cannot overflow.
    const int nSplit = nLeft + (nRight - nLeft) * nClamped / 100;
    const CRect whole(nLeft, nTop, nRight, nBottom);
    pDC->FillSolidRect(whole, RGB(0xFF, 0xFF, 0xFF));
    if (nSplit > nLeft)
        pDC->FillSolidRect(CRect(nLeft, nTop, nSplit, nBottom), colour);
    pDC->SetTextColor(RGB(0xA0, 0xA0, 0xA0));
    pDC->SetBkMode(TRANSPARENT);
    CRect textRect(whole);
    pDC->DrawText(strText.ToU16String(), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The outline comes last so that the fills do not cover it. Fills leave out their right and
    // bottom edges, so these two lines fall just outside the filled area.
    pDC->MoveTo(nLeft, nTop);
    pDC->LineTo(nRight, nTop);
    pDC->LineTo(nRight, nBottom);
    pDC->LineTo(nLeft, nBottom);
    pDC->LineTo(nLeft, nTop);
    pDC->RestoreDC(nSaved);
}

CWnd* CZVDrawView::GetViewWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

void CZVDrawView::OnDraw(CDC* pDC)
{
    Draw(pDC);
}

void CZVDrawView::OnSize(UINT nType, int cx, int cy)
{
    // The base class goes first so that the scroll state fits the new size before the hook runs.
    CScrollView::OnSize(nType, cx, cy);
    OnSizeChanged(nType, cx, cy);
}

BOOL CZVDrawView::OnEraseBkgnd(CDC* pDC)
{
    return EraseBackground(pDC);
}
