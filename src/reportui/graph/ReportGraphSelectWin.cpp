/*
 * Draws vertical lines on a graph that the user can drag, and reports where they go: one window
 * has a low and a high limit plus points toggled by Ctrl+click, the other a settable number of
 * lines. Mouse moves reach TrackPointer, which looks for a line under the pointer or, during a
 * drag, moves the line and sends a non-final notice. A press on a line starts the drag and
 * captures the mouse; the release places the line and sends the final notice. m_nState carries
 * this sequence from handler to handler. Lines are kept as x values and converted to pixels for
 * drawing and hit tests, which need both a bottom and a left axis.
 */
#include "reportui/graph/ReportGraphSelectWin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/MouseTrack.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/graph/AxisLabel.h"

namespace {

// How near, in pixels, the pointer must be to a line to grab it.
constexpr int kLineSlack = 2;
// How near, in pixels each way, a Ctrl+click must be to a point.
constexpr int kPointSlack = 5;
constexpr COLORREF kLimitColor = RGB(0, 0, 255);
constexpr COLORREF kMarkerColors[3] = {RGB(0, 0, 225), RGB(0, 128, 0), RGB(224, 0, 0)};
// The value beside a limit line: in the line's colour on white, framed.
constexpr COLORREF kLimitTextBack = RGB(255, 255, 255);
constexpr int kLimitTextGap = 4;

// The value v of a line at pixel px of the x axis with as many decimals as
// tell one pixel from the next (0 to 8).
CStr LimitValueText(const CGraphAxisDrawer& x, double v, int px)
{
    // The value one pixel covers here, which on a logarithmic axis changes with px. A step of
    // 0.002 gives -log10 = 2.7 and so 3 decimals; a step of 25 gives a negative number, clamped to
    // 0 decimals. A zero or non-finite step leaves 4.
    const double step = std::fabs(x.FromPixel(px + 1) - x.FromPixel(px));
    int decimals = 4;
    if (std::isfinite(step) && step > 0.0)
        decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step))), 0, 8);
    return FormatGroupedNumber(v, decimals);
}

bool FindAxes(const std::vector<std::unique_ptr<CGraphAxisDrawer>>& axes, CGraphAxisDrawer*& pX,
              CGraphAxisDrawer*& pY)
{
    // The first axis of each kind counts. Both pointers are cleared first, and a caller may use
    // them only when the result is true, as one alone may have been found.
    pX = nullptr;
    pY = nullptr;
    for (const auto& axis : axes) {
        if (pX == nullptr && axis->GetKind() == CRSGraphAxisData::kBottom)
            pX = axis.get();
        if (pY == nullptr && axis->GetKind() == CRSGraphAxisData::kLeft)
            pY = axis.get();
    }
    return pX != nullptr && pY != nullptr;
}

// The pixel of the vertical line at v and its vertical extent; false when
// the line or either end of the y axis is out of range.
bool LinePixels(const CGraphAxisDrawer& x, const CGraphAxisDrawer& y, double v, int& px, int& y0, int& y1)
{
    bool bIn = false;
    bool bLow = false;
    bool bHigh = false;
    px = x.PixelIfInRange(v, bIn);
    // Which of y0 and y1 is the larger pixel is left open, so users of the extent sort the two.
    y0 = y.PixelIfInRange(y.GetMinimum(), bLow);
    y1 = y.PixelIfInRange(y.GetMaximum(), bHigh);
    return bIn && bLow && bHigh;
}

bool HitLine(const CGraphAxisDrawer& x, const CGraphAxisDrawer& y, double v, CPoint point)
{
    int px = 0;
    int y0 = 0;
    int y1 = 0;
    if (!LinePixels(x, y, v, px, y0, y1))
        return false;
    // The comparison is strict: a line at pixel 200 is hit at 199, 200 and 201, but not at 198 or
    // 202. Above or below the y axis nothing is hit.
    return std::abs(px - static_cast<int>(point.x)) < kLineSlack && point.y >= std::min(y0, y1) &&
           point.y <= std::max(y0, y1);
}

void DrawLine(CDC& dc, const CGraphAxisDrawer& x, const CGraphAxisDrawer& y, double v, const CRect& plot)
{
    int px = 0;
    int y0 = 0;
    int y1 = 0;
    if (!LinePixels(x, y, v, px, y0, y1))
        return;
    CPoint from;
    CPoint to;
    if (!ClipSegment(px, y0, px, y1, plot, from, to))
        return;
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
}

} // namespace

// The defaults do nothing, so a listener overrides only the notices it wants.
void CReportGraphRangeWinNotify::RangeChanged(std::int32_t, bool, double, double) {}

void CReportGraphRangeWinNotify::PointsChanged(std::int32_t, const std::vector<std::uint16_t>&) {}

void CReportGraphRangeWinNotify::SelectionChanged(std::int32_t, bool, double, double,
                                                  const std::vector<std::uint16_t>&)
{
}

void CReportGraphPointWinNotify::LineMoved(std::int32_t, bool, double) {}

// Treats the segment as a start plus a fraction s of its length, finds the fractions where it
// crosses the plot's edges, and keeps the overlap of both ranges with 0 to 1. From (50, 200) to
// (50, -20) in a plot with top 10 and bottom 180, s runs from 0.09 to 0.86, giving (50, 180) to
// (50, 10).
bool ClipSegment(int a, int b, int c, int d, const CRect& plot, CPoint& from, CPoint& to)
{
    const double left = plot.left;
    const double right = plot.right;
    const double bottom = plot.bottom;
    const double top = plot.top;
    double t0 = 0;
    double t1 = 1;
    double u0 = 0;
    double u1 = 1;
    // A vertical segment has no x extent to divide by: it lies wholly inside or outside the side
    // edges, and its x range stays 0 to 1.
    if (a == c) {
        if (a < std::min(left, right) || a > std::max(left, right))
            return false;
    } else {
        t0 = (left - a) / (c - a);
        t1 = (right - a) / (c - a);
        // A segment running right to left meets the right edge first, so the two fractions are put
        // in order.
        if (t1 < t0)
            std::swap(t0, t1);
    }
    if (b != d) {
        u0 = (bottom - b) / (d - b);
        u1 = (top - b) / (d - b);
        if (u1 < u0)
            std::swap(u0, u1);
    }
    const double s0 = std::clamp(std::max(t0, u0), 0.0, 1.0);
    const double s1 = std::clamp(std::min(t1, u1), 0.0, 1.0);
    // Also turns away a segment that only touches the plot in one point; from and to are then left
    // unset.
    if (!(s0 < s1))
        return false;
    auto at = [](int p, int q, double s) { return p + static_cast<int>(std::floor((q - p) * s + 0.5)); };
    from = CPoint(at(a, c, s0), at(b, d, s0));
    to = CPoint(at(a, c, s1), at(b, d, s1));
    return true;
}

// ---------------------------------------------------------------------------
// The range window.

void CReportGraphRangeWin::SetRange(double dLow, double dHigh)
{
    // Stored as given, without sorting: the limits may stand crossed after a drag, and NotifyRange
    // puts them in order.
    m_dLow = dLow;
    m_dHigh = dHigh;
    UpdateLimitText();
}

void CReportGraphRangeWin::SetRangeNotify(double dLow, double dHigh, CReportGraphRangeWinNotify* pNotify,
                                          std::int32_t nPane)
{
    SetRange(dLow, dHigh);
    // This listener and the one set by SetRangeAndPoints are independent. Neither method clears
    // the other's, and NotifyRange calls both when both are set.
    m_pRangeNotify = pNotify;
    m_nPane = nPane;
}

void CReportGraphRangeWin::SetRangeAndPoints(double dLow, double dHigh, const std::vector<std::uint16_t>& flags,
                                             CReportGraphRangeWinNotify* pNotify, std::int32_t nId)
{
    SetRange(dLow, dHigh);
    // The window keeps its own copy, which TogglePoint changes; the listener learns of the change
    // through SelectionChanged.
    m_flags = flags;
    m_pSelectNotify = pNotify;
    m_nSelectId = nId;
}

bool CReportGraphRangeWin::FindPlotAxes(CGraphAxisDrawer*& pX, CGraphAxisDrawer*& pY) const
{
    // A window that shows a message instead of its graph has no scale for
    // lines to stand on.
    return !ShowsMessage() && FindAxes(GetAxisDrawers(), pX, pY);
}

void CReportGraphRangeWin::NotifyRange(bool bFinal)
{
    // A low line dragged to 0.4 past a high line at 0.3 is reported as 0.3 to 0.4, while m_dLow
    // stays 0.4 so that the drag goes on with the same line.
    const double lo = std::min(m_dLow, m_dHigh);
    const double hi = std::max(m_dLow, m_dHigh);
    if (m_pRangeNotify != nullptr)
        m_pRangeNotify->RangeChanged(m_nPane, bFinal, lo, hi);
    if (m_pSelectNotify != nullptr)
        m_pSelectNotify->SelectionChanged(m_nSelectId, bFinal, lo, hi, m_flags);
}

void CReportGraphRangeWin::NotifyPoints()
{
    // A toggle has no intermediate moves, so it is final and reaches editors that are not live
    // too. The range listener is not called, as the range is unchanged.
    if (m_pSelectNotify != nullptr)
        m_pSelectNotify->SelectionChanged(m_nSelectId, true, std::min(m_dLow, m_dHigh), std::max(m_dLow, m_dHigh),
                                          m_flags);
}

void CReportGraphRangeWin::TogglePoint(int x, int y)
{
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    CReportGraphData* pGraph = GetGraph();
    if (!FindPlotAxes(pX, pY) || pGraph == nullptr || pGraph->GetCurves().empty())
        return;
    const CRSGraphCurveData& curve = *pGraph->GetCurves().front();
    const CDataSetColumn* pXs = curve.GetXDataSet();
    const CDataSetColumn* pYs = curve.GetYDataSet();
    if (pXs == nullptr || pYs == nullptr || pXs->GetCount() == 0 || pYs->GetCount() == 0)
        return;
    // Only points with both an x and a y value can be clicked.
    const std::size_t n = std::min(pXs->GetCount(), pYs->GetCount());
    bool bFound = false;
    std::size_t nBest = 0;
    int nBestDistance = 0;
    int dxBest = 0;
    int dyBest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        bool bInX = false;
        bool bInY = false;
        const int px = pX->PixelIfInRange(pXs->GetValue(i), bInX);
        const int py = pY->PixelIfInRange(pYs->GetValue(i), bInY);
        if (!bInX || !bInY)
            continue;
        const int dx = std::abs(px - x);
        const int dy = std::abs(py - y);
        // Nearest by the sum of both pixel distances; the strict comparison lets the first of
        // equally near points win.
        if (!bFound || dx + dy < nBestDistance) {
            bFound = true;
            nBest = i;
            nBestDistance = dx + dy;
            dxBest = dx;
            dyBest = dy;
        }
    }
    // Both distances must be under the slack: a click 4 pixels off each way counts, one 5 pixels
    // off in either direction does not.
    if (!bFound || dxBest >= kPointSlack || dyBest >= kPointSlack)
        return;
    // Flags are indexed by point, so a vector of another length is replaced by one zero for each x
    // value. nBest is below that count, which keeps the index in range.
    if (m_flags.size() != pXs->GetCount())
        m_flags.assign(pXs->GetCount(), 0);
    m_flags[nBest] = m_flags[nBest] != 0 ? 0 : 1;
    NotifyPoints();
}

bool CReportGraphRangeWin::GetExtraDataRange(CGraphAxisDrawer& axis, double& lo, double& hi)
{
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    // Only the x axis the lines stand on gets an extra range; for another axis the answer is false
    // and lo and hi stay untouched.
    if (!FindPlotAxes(pX, pY) || &axis != pX)
        return false;
    // Zero has no place on a logarithmic axis, so a low limit of 0 is left out: 0 to 0.3 gives 0.3
    // for both ends.
    if (m_dLow == 0 && axis.IsLogarithmic()) {
        lo = m_dHigh;
        hi = m_dHigh;
    } else {
        lo = m_dLow;
        hi = m_dHigh;
    }
    return true;
}

void CReportGraphRangeWin::DrawGraph(CDC& dc)
{
    // The graph is drawn first so that the lines, and then the value box, lie on top of it.
    CReportGraphWin::DrawGraph(dc);
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    if (!FindPlotAxes(pX, pY))
        return;
    CPen pen(PS_SOLID, 2, kLimitColor);
    CPen* pOld = dc.SelectObject(&pen);
    for (double v : {m_dLow, m_dHigh})
        DrawLine(dc, *pX, *pY, v, GetPlotRect());
    // The old pen goes back before the local one is destroyed, since a GDI pen must not be deleted
    // while it is selected.
    dc.SelectObject(pOld);
    DrawLimitText(dc, *pX, *pY);
}

void CReportGraphRangeWin::UpdateLimitText()
{
    CStr text;
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    // Without a line under the pointer or being dragged the text stays empty, which also takes
    // away the box drawn before.
    if (m_nState != kNone && FindPlotAxes(pX, pY)) {
        const double v = m_nState == kOverLow || m_nState == kDragLow ? m_dLow : m_dHigh;
        bool bIn = false;
        const int px = pX->PixelIfInRange(v, bIn);
        text = LimitValueText(*pX, v, px);
    }
    // Hovering along the same line gives the same text, so it costs no repaint.
    if (text == m_strLimit)
        return;
    m_strLimit = text;
    SetAccessibleDescription(m_strLimit.ToU16String());
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CReportGraphRangeWin::DrawLimitText(CDC& dc, CGraphAxisDrawer& x, const CGraphAxisDrawer& y)
{
    if (m_strLimit.IsEmpty() || m_nState == kNone)
        return;
    const double v = m_nState == kOverLow || m_nState == kDragLow ? m_dLow : m_dHigh;
    int px = 0;
    int y0 = 0;
    int y1 = 0;
    if (!LinePixels(x, y, v, px, y0, y1))
        return;
    const CRect plot = GetPlotRect();
    CSelectedReportFont font;
    // Selected before the text is measured, because the box is sized for this font.
    font.SelectInto(x.GetAxis().GetLabelFont(), &dc);
    const std::u16string text = m_strLimit.ToU16String();
    const CSize size = dc.GetTextExtent(text);
    // A text of 30 x 12 pixels gets a box of 38 x 14.
    const int w = static_cast<int>(size.cx) + 2 * kLimitTextGap;
    const int h = static_cast<int>(size.cy) + 2;
    // Right of the line, or left of it where the plot ends.
    int left = px + kLimitTextGap;
    // With the line at 480, a box 38 wide and the plot ending at 500, 484 + 38 would overrun, so
    // the box goes to 438 and ends at 476, four pixels left of the line.
    if (left + w > plot.right)
        left = px - kLimitTextGap - w;
    const int top = std::min(plot.top, plot.bottom) + 2;
    dc.FillSolidRect(left, top, w, h, kLimitTextBack);
    CPen frame(PS_SOLID, 1, kLimitColor);
    CPen* pOldPen = dc.SelectObject(&frame);
    // Rectangle fills with the current brush; a hollow one leaves the white background just
    // painted.
    dc.SelectStockObject(HOLLOW_BRUSH);
    dc.Rectangle(left, top, left + w, top + h);
    dc.SelectObject(pOldPen);
    const COLORREF oldText = dc.SetTextColor(kLimitColor);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(left + kLimitTextGap, top + 1, text);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    font.Restore(&dc);
}

void CReportGraphRangeWin::TrackPointer(CPoint point)
{
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    if (!FindPlotAxes(pX, pY))
        return;
    const CRect plot = GetPlotRect();
    if (m_nState == kDragLow || m_nState == kDragHigh) {
        // The pointer may leave the plot during a drag, but the line stops at its edge.
        const int x = std::clamp(static_cast<int>(point.x), static_cast<int>(plot.left), static_cast<int>(plot.right));
        (m_nState == kDragLow ? m_dLow : m_dHigh) = pX->FromPixel(x);
        Invalidate(FALSE);
        UpdateLimitText();
        // Sent after the new value is stored, since NotifyRange reads the members.
        NotifyRange(false);
        return;
    }
    int nState = kNone;
    // The low line is tested first, so it is the one grabbed where both lie on the same pixel.
    if (HitLine(*pX, *pY, m_dLow, point))
        nState = kOverLow;
    else if (HitLine(*pX, *pY, m_dHigh, point))
        nState = kOverHigh;
    // The cursor is set only on entering or leaving a line; going straight from one line to the
    // other keeps it.
    if (nState != kNone && m_nState == kNone)
        platform::SetCursor(platform::LoadCursor(IDC_SIZEWE));
    else if (nState == kNone && m_nState != kNone)
        platform::SetCursor(platform::LoadCursor(IDC_ARROW));
    m_nState = nState;
    UpdateLimitText();
}

int CReportGraphRangeWin::OnCreate()
{
    const int result = CReportGraphWin::OnCreate();
    // The lines are found while the pointer hovers, so moves are needed with no button down as
    // well.
    platform::TrackMouseMoves(this);
    return result;
}

void CReportGraphRangeWin::OnMouseMove(UINT flags, CPoint point)
{
    // While the base window's band is active, the moves belong to it and no line may react.
    if (!IsInteractive() || IsBandActive()) {
        CReportGraphWin::OnMouseMove(flags, point);
        return;
    }
    TrackPointer(point);
}

void CReportGraphRangeWin::OnLButtonDown(UINT flags, CPoint point)
{
    if (!IsInteractive()) {
        CReportGraphWin::OnLButtonDown(flags, point);
        return;
    }
    // The hit test is repeated at the point of the press, because the last move may have been
    // elsewhere or have never come.
    if (m_nState != kDragLow && m_nState != kDragHigh)
        TrackPointer(point);
    // A line under the pointer comes first, even with Ctrl down; then Ctrl toggles a point, and
    // any other press goes to the base window.
    if (m_nState == kOverLow || m_nState == kOverHigh) {
        // The limits feed the x axis through GetExtraDataRange, so the data ranges are held during
        // the drag. The release undoes this and the capture, which brings in moves and the release
        // from outside the window.
        SetKeepDataRanges(true);
        platform::SetCapture(this);
        m_nState = m_nState == kOverLow ? kDragLow : kDragHigh;
        UpdateLimitText();
    } else if ((flags & MK_CONTROL) != 0) {
        TogglePoint(point.x, point.y);
    } else {
        CReportGraphWin::OnLButtonDown(flags, point);
    }
}

void CReportGraphRangeWin::OnLButtonUp(UINT flags, CPoint point)
{
    if (!IsInteractive() || (m_nState != kDragLow && m_nState != kDragHigh)) {
        CReportGraphWin::OnLButtonUp(flags, point);
        return;
    }
    SetKeepDataRanges(false);
    platform::ReleaseCapture();
    const CRect plot = GetPlotRect();
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    // Released beside the plot, the line keeps the value of the last move, which was clamped to
    // the edge.
    if (point.x >= plot.left && point.x <= plot.right && FindPlotAxes(pX, pY)) {
        (m_nState == kDragLow ? m_dLow : m_dHigh) = pX->FromPixel(point.x);
        Invalidate(FALSE);
    }
    // Cleared before TrackPointer, which would otherwise carry on the drag and send another
    // non-final notice. The call now only finds out whether the pointer still rests on a line.
    m_nState = kNone;
    TrackPointer(point);
    NotifyRange(true);
}

// ---------------------------------------------------------------------------
// The point window.

CReportGraphPointWin::CReportGraphPointWin(std::int32_t nLines)
{
    SetLineCount(nLines);
}

COLORREF CReportGraphPointWin::LineColor(std::int32_t nIndex)
{
    // The cast keeps the remainder from being negative for a negative index. Colours repeat after
    // three lines: index 3 has the colour of index 0.
    return kMarkerColors[static_cast<std::uint32_t>(nIndex) % 3];
}

void CReportGraphPointWin::SetLineCount(std::int32_t nLines)
{
    const std::size_t n = static_cast<std::size_t>(std::max(nLines, 0));
    if (n == m_positions.size())
        return;
    // Growing from 2 to 3 lines keeps the first two positions and puts the third at 0.0, but the
    // next line clears the listeners of all of them, so SetLine has to be called again for each.
    // An unchanged count returns above and keeps everything.
    m_positions.resize(n, 0.0);
    m_notify.assign(n, nullptr);
}

void CReportGraphPointWin::SetLine(std::int32_t nIndex, double dPosition, CReportGraphPointWinNotify* pNotify)
{
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_positions.size())
        return;
    // Nothing is repainted or notified here; that is left to the caller.
    m_positions[static_cast<std::size_t>(nIndex)] = dPosition;
    m_notify[static_cast<std::size_t>(nIndex)] = pNotify;
}

bool CReportGraphPointWin::FindPlotAxes(CGraphAxisDrawer*& pX, CGraphAxisDrawer*& pY) const
{
    // A window that shows a message instead of its graph has no scale for
    // lines to stand on.
    return !ShowsMessage() && FindAxes(GetAxisDrawers(), pX, pY);
}

bool CReportGraphPointWin::GetExtraDataRange(CGraphAxisDrawer& axis, double& lo, double& hi)
{
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    if (m_positions.empty() || !FindPlotAxes(pX, pY) || &axis != pX)
        return false;
    // The lines are in no order, so the ends are searched for: 0.3, 0.1 and 0.2 give 0.1 to 0.3.
    // The empty case has returned already, as there would be no element to read.
    const auto [pMin, pMax] = std::minmax_element(m_positions.begin(), m_positions.end());
    lo = *pMin;
    hi = *pMax;
    return true;
}

void CReportGraphPointWin::DrawGraph(CDC& dc)
{
    CReportGraphWin::DrawGraph(dc);
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    if (!FindPlotAxes(pX, pY))
        return;
    // Drawn in index order, so of two lines on one pixel the higher index lies on top, the same
    // one that TrackPointer picks.
    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        CPen pen(PS_SOLID, 2, LineColor(static_cast<std::int32_t>(i)));
        CPen* pOld = dc.SelectObject(&pen);
        DrawLine(dc, *pX, *pY, m_positions[i], GetPlotRect());
        dc.SelectObject(pOld);
    }
}

void CReportGraphPointWin::NotifyLine(bool bFinal)
{
    const auto i = static_cast<std::size_t>(m_nLine);
    // A negative m_nLine becomes a huge value in the cast above and fails this check.
    if (i < m_notify.size() && m_notify[i] != nullptr)
        m_notify[i]->LineMoved(m_nLine, bFinal, m_positions[i]);
}

void CReportGraphPointWin::TrackPointer(CPoint point)
{
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    if (!FindPlotAxes(pX, pY))
        return;
    const CRect plot = GetPlotRect();
    if (m_nState == kDrag) {
        const int x = std::clamp(static_cast<int>(point.x), static_cast<int>(plot.left), static_cast<int>(plot.right));
        // The drag starts from kOver, where the hit test has set m_nLine, and that index stays
        // fixed until the release even when the line passes another.
        m_positions[static_cast<std::size_t>(m_nLine)] = pX->FromPixel(x);
        Invalidate(FALSE);
        NotifyLine(false);
        return;
    }
    int nHit = -1;
    for (std::size_t i = 0; i < m_positions.size(); ++i)
        if (HitLine(*pX, *pY, m_positions[i], point))
            nHit = static_cast<int>(i);   // the highest index wins
    if (nHit >= 0) {
        // Updated even if the state was kOver already, since the pointer can go from one line
        // straight to its neighbour.
        m_nLine = nHit;
        if (m_nState != kOver)
            platform::SetCursor(platform::LoadCursor(IDC_SIZEWE));
        m_nState = kOver;
    } else {
        if (m_nState != kNone)
            platform::SetCursor(platform::LoadCursor(IDC_ARROW));
        m_nState = kNone;
    }
}

int CReportGraphPointWin::OnCreate()
{
    const int result = CReportGraphWin::OnCreate();
    platform::TrackMouseMoves(this);
    return result;
}

void CReportGraphPointWin::OnMouseMove(UINT flags, CPoint point)
{
    if (!IsInteractive() || IsBandActive()) {
        CReportGraphWin::OnMouseMove(flags, point);
        return;
    }
    TrackPointer(point);
}

void CReportGraphPointWin::OnLButtonDown(UINT flags, CPoint point)
{
    // As in the range window, the press is tested at its own position, not at that of the last
    // move.
    if (IsInteractive() && m_nState != kDrag)
        TrackPointer(point);
    if (!IsInteractive() || m_nState != kOver) {
        CReportGraphWin::OnLButtonDown(flags, point);
        return;
    }
    // Held until OnLButtonUp, because the dragged position also feeds the x axis range.
    SetKeepDataRanges(true);
    platform::SetCapture(this);
    m_nState = kDrag;
}

void CReportGraphPointWin::OnLButtonUp(UINT flags, CPoint point)
{
    if (!IsInteractive() || m_nState != kDrag) {
        CReportGraphWin::OnLButtonUp(flags, point);
        return;
    }
    SetKeepDataRanges(false);
    platform::ReleaseCapture();
    const CRect plot = GetPlotRect();
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    if (point.x >= plot.left && point.x <= plot.right && FindPlotAxes(pX, pY)) {
        m_positions[static_cast<std::size_t>(m_nLine)] = pX->FromPixel(point.x);
        Invalidate(FALSE);
    }
    // The state is cleared before the hover test, as in the range window. That test can set
    // m_nLine to another line lying under the pointer, and NotifyLine then reports the line that
    // m_nLine names.
    m_nState = kNone;
    TrackPointer(point);
    NotifyLine(true);
}
