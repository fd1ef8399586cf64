/*
 * Lays out up to four panes over a form in a two by two grid and marks which points of a curve are
 * in use. Apply asks Compute for the row and column boundaries, places the panes, and shifts the
 * form's own controls by the distance the column boundary has moved since the last call. That
 * boundary is kept between calls, so the controls stay aligned only if each layout goes through
 * Apply. The marking functions write one value per X point into the curve's work column.
 */
#include "reportui/graph/InteractivePanes.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Frame.h"
#include "platform/ui/ScrollBar.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportModel.h"

CInteractivePaneLayout::SSplits CInteractivePaneLayout::Compute(int w, int h, bool bPaneBelowForm) const
{
    SSplits s;
    s.width = std::max(w, m_nMinWidth);
    s.height = std::max(h, m_nMinHeight);
    // Whole percentages in integer arithmetic: 64 % and 50 % by default.
    const int nRowPercent = static_cast<int>(std::floor(100 * kRowFraction));
    const int nColumnPercent = static_cast<int>(std::floor(100 * kColumnFraction));
    // A pane below the form's controls must not cover them: the layout
    // grows (keeping its proportions) until the top row holds them.
    if (bPaneBelowForm && m_nFormHeight > 0 && nRowPercent > 0 && s.height * nRowPercent / 100 < m_nFormHeight)
        s.height = (m_nFormHeight * 100 + nRowPercent - 1) / nRowPercent;
    // The height above is rounded up so that this division still covers the form. At 64 % a form
    // of 333 gives (33300 + 63) / 64 = 521, and 521 * 64 / 100 is 333 again; 520 would give 332.
    s.row = s.height * nRowPercent / 100;
    s.column = s.width * nColumnPercent / 100;
    // The right column's minimum width takes precedence, at the expense of the left one.
    if (s.width - s.column < kMinRightWidth)
        s.column = s.width - kMinRightWidth;
    return s;
}

CInteractivePaneLayout::SSplits CInteractivePaneLayout::Apply(CWnd& form, int w, int h, CWnd* const quadrants[4])
{
    // The form's controls are at the top of the right column unless a pane
    // takes that quadrant.
    const bool bPaneBelowForm =
        quadrants[1] == nullptr && quadrants[3] != nullptr && quadrants[3]->GetSafeHwnd() != nullptr;
    if (auto* pView = dynamic_cast<CScrollView*>(&form); pView != nullptr && pView->GetSafeHwnd() != nullptr) {
        // The view scrolls when its window is smaller than the layout can be.
        const SSplits least = Compute(0, 0, bPaneBelowForm);
        const CSize total = pView->GetTotalSize();
        // The scroll area only grows here: a larger extent already set on the view is kept.
        const int cx = std::max(static_cast<int>(total.cx), least.width);
        const int cy = std::max(static_cast<int>(total.cy), least.height);
        if (cx != total.cx || cy != total.cy)
            pView->SetScrollSizes(MM_TEXT_VIEW, CSize(cx, cy));
    }
    const SSplits s = Compute(w, h, bPaneBelowForm);
    const int d = s.column - m_nLastColumn;
    m_nLastColumn = s.column;
    m_nLastRow = s.row;
    const int x = form.GetSafeHwnd() != nullptr ? platform::GetScrollPos(&form, SB_HORZ) : 0;
    // Order: top left, top right, bottom left, bottom right. Subtracting x turns layout positions
    // into client positions of a form scrolled sideways.
    const CRect rects[4] = {
        CRect(-x, 0, s.column - x, s.row),
        CRect(s.column - x, 0, s.width - x, s.row),
        CRect(-x, s.row, s.column - x, s.height),
        CRect(s.column - x, s.row, s.width - x, s.height),
    };
    for (int i = 0; i < 4; ++i)
        if (quadrants[i] != nullptr && quadrants[i]->GetSafeHwnd() != nullptr)
            quadrants[i]->MoveWindow(rects[i], TRUE);
    // The controls follow only the column boundary, so there is nothing to move when it stays put.
    if (d == 0)
        return s;
    for (CWnd* pChild = form.GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        // Panes among the form's children have just been placed and must not be shifted again.
        if (std::find(quadrants, quadrants + 4, pChild) != quadrants + 4)
            continue;
        CRect r;
        pChild->GetWindowRect(&r);
        if (r.Width() == 0 && r.Height() == 0)
            continue;
        form.ScreenToClient(&r);
        // The move is relative: a boundary going from 400 to 450 shifts each control by 50,
        // keeping their distances to each other.
        pChild->SetWindowPos(nullptr, r.left + d, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    }
    return s;
}

void FillSelectionColumn(CRSGraphCurveData& curve, CReportModel& model, double dLow, double dHigh,
                         const std::vector<std::uint16_t>& flags)
{
    // Both ends of the range count as inside; a low limit above the high one selects nothing.
    FillSelectionColumn(
        curve, model, [dLow, dHigh](std::size_t, double x, double) { return dLow <= x && x <= dHigh; }, flags);
}

void FillSelectionColumn(CRSGraphCurveData& curve, CReportModel& model,
                         const std::function<bool(std::size_t, double, double)>& uses,
                         const std::vector<std::uint16_t>& flags)
{
    // Without X data the work slot is left as it was.
    const CDataSetColumn* pX = curve.GetXDataSet();
    if (pX == nullptr || pX->GetCount() == 0)
        return;
    const CDataSetColumn* pY = curve.GetYDataSet();
    // An existing work column is reused, so repeated calls do not add columns to the model.
    CDataSetColumn* pColumn = curve.GetSlot(CRSGraphCurveData::kWorkSlot).pColumn;
    if (pColumn == nullptr)
        pColumn = &model.NewColumn();
    pColumn->Clear();
    for (std::size_t i = 0; i < pX->GetCount(); ++i) {
        const double x = pX->GetValue(i);
        const double y = pY != nullptr && i < pY->GetCount() ? pY->GetValue(i) : 0.0;
        // A flag list shorter than the data excludes nothing beyond its end. If uses accepts all
        // of three points and the flags are {0, 1}, the column becomes 1, 0, 1.
        const bool bExcluded = i < flags.size() && flags[i] != 0;
        pColumn->AppendDouble(!bExcluded && uses(i, x, y) ? 1.0 : 0.0);
    }
    // Against no axis: the flags must not widen an axis's data range.
    curve.SetDataSet(CRSGraphCurveData::kWorkSlot, pColumn, 0);
}

bool IsPoreSizeType(WORD nCode)
{
    // The codes have gaps, so a range test would not do: 118 and 120 match but 119 does not.
    switch (nCode) {
    case 106:
    case 107:
    case 108:
    case 118:
    case 120:
    case 121:
    case 125:
        return true;
    default:
        return false;
    }
}
