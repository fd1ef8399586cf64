/*
 * Lays out a record's counters as wrapped rows of boxes and ties painting, clicks and the menu to
 * them. GetBoxes computes the boxes anew from the record and the client width, and both Draw and
 * HitTest use it, so a click finds the box that is painted there. Changes of the record or the
 * units only invalidate the window, and the next OnDraw paints everything. A right click goes
 * through ShowDiagMenu, which selects the counter; the menu's command comes back to OnCommand,
 * which resets the selected one.
 */
#include "diagnostics/editors/DiagView.h"

#include <algorithm>

#include "diagnostics/editors/DiagPainter.h"
#include "platform/ui/Gdi.h"
#include "ui/ZVViewFrame.h"

CDiagViewBase::CDiagViewBase(CWnd* pFrame, const CRect& rect, COLORREF background, std::shared_ptr<CDiagData> pData)
    : CZVDrawView(pFrame, rect, background), m_data(std::move(pData))
{
    if (m_data)
        m_data->AddObserver(this);
}

// The record is shared and can outlive the view, so it must not keep a pointer to it.
CDiagViewBase::~CDiagViewBase()
{
    if (m_data)
        m_data->RemoveObserver(this);
}

// Each box starts from the right edge of the one before. With width 300 and boxes of 130 x 90, the
// first is (15, 15)-(145, 105), the second (160, 15)-(290, 105); the third fails the test, 300 <
// 130 + 290, and starts a row at y = 105 + 15 = 120.
std::vector<CRect> CDiagViewBase::LayoutBoxes(int nClientWidth, const std::vector<CSize>& sizes)
{
    std::vector<CRect> boxes;
    CRect r(0, kGap, 0, 0);
    int nRowHeight = 0;
    for (const CSize& size : sizes) {
        int x = 0;
        int y = 0;
        if (nClientWidth < size.cx + r.right) {
            x = 0;
            y = r.bottom + kGap;
            nRowHeight = 0;
        } else {
            x = r.right;
            y = r.top;
        }
        // A box is as tall as the tallest so far in its row, so r.bottom is the row's lower edge
        // when the next row starts.
        nRowHeight = std::max(nRowHeight, static_cast<int>(size.cy));
        r = CRect(x + kGap, y, x + size.cx + kGap, y + nRowHeight);
        boxes.push_back(r);
    }
    return boxes;
}

std::vector<CRect> CDiagViewBase::GetBoxes()
{
    std::vector<CSize> sizes;
    if (m_data)
        for (int i = 0; i < m_data->GetDiagCount(); ++i)
            sizes.emplace_back(m_data->GetDiagWidth(i), m_data->GetDiagHeight(i));
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&client);
    return LayoutBoxes(client.Width(), sizes);
}

int CDiagViewBase::HitTest(CPoint point)
{
    const std::vector<CRect> boxes = GetBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].PtInRect(point))
            return static_cast<int>(i);
    return -1;
}

void CDiagViewBase::OnDiagChanged()
{
    // A change can be reported while the view has no window.
    if (GetSafeHwnd())
        InvalidateRect(nullptr, FALSE);
}

void CDiagViewBase::OnUnitChanged(CUnitsType, short)
{
    OnDiagChanged();
}

void CDiagViewBase::OnUnitsApplied()
{
    OnDiagChanged();
}

BOOL CDiagViewBase::OnEraseBkgnd(CDC*)
{
    // Tells Windows that the background is done; OnDraw fills the whole client area itself, and
    // erasing first would flicker.
    return TRUE;
}

void CDiagViewBase::Draw(CDC* pDC)
{
    if (!pDC || !m_data)
        return;
    const std::vector<CRect> boxes = GetBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        DrawDiag(*m_data, static_cast<int>(i), boxes[i], pDC);
}

void CDiagViewBase::OnDraw(CDC* pDC)
{
    if (!pDC || !GetSafeHwnd())
        return;
    // The whole client area is the area to paint: drawn into a memory
    // picture first, so that frequent repaints do not flicker.
    CRect clip;
    GetClientRect(&clip);
    if (clip.Width() <= 0 || clip.Height() <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, clip.Width(), clip.Height()))
        return;
    CBitmap* pOld = memory.SelectObject(&bitmap);
    memory.SetViewportOrg(-clip.left, -clip.top);
    memory.FillSolidRect(clip, kBackground);
    Draw(&memory);
    memory.SetViewportOrg(0, 0);
    pDC->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory context, so it must be deselected here.
    memory.SelectObject(pOld);
}

void CDiagViewBase::OnRButtonUp(UINT, CPoint point)
{
    const int nIndex = HitTest(point);
    if (nIndex < 0 || !m_data)
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    ShowDiagMenu(*m_data, nIndex, screen.x, screen.y, this);
}

BOOL CDiagViewBase::OnCommand(WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) == CDiagData::kCmdReset && m_data)
        m_data->ResetSelectedDiag();
    // Every command counts as handled, and none is passed to the base class.
    return TRUE;
}

void CDiagViewBase::FocusActiveField()
{
    // Inside a view frame the frame is told which view is active; elsewhere the view takes the
    // focus itself.
    if (auto* pFrame = dynamic_cast<CZVViewFrame*>(GetOwnerFrame()))
        pFrame->SetActiveView(this);
    else if (GetSafeHwnd())
        SetFocus();
}
