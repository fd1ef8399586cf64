/*
 * Draws the curves, overlay lines and surface of a graph, along with legend entries and text
 * output. A curve drawer copies its usable points at construction, already in axis coordinates
 * (logarithms on a logarithmic axis), and Draw turns them into pixels through the two axis
 * drawers. It owns a drawer for its sub-curve and one for its fill band, and hands clip rectangle
 * and drawing on to both. The clip rectangle and the axes' placement must be set before drawing,
 * and legend entries must be measured before they are drawn, because the stored widths steer that
 * drawing.
 */
#include "reportui/graph/GraphCurveDrawer.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "reports/model/CurveDefaults.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/ReportTextStreams.h"
#include "reportui/graph/GraphAxisDrawer.h"

namespace {

// The range of an axis as the drawers see it: logarithms on a logarithmic
// axis.
void AxisRange(const CGraphAxisDrawer& axis, double& lo, double& hi)
{
    lo = axis.GetMinimum();
    hi = axis.GetMaximum();
    // The axis reports plain ends, while ToPixel and the stored points use logarithms.
    if (axis.IsLogarithmic()) {
        lo = std::log10(lo);
        hi = std::log10(hi);
    }
}

int HalfWidthOfA(CDC& dc)
{
    // Depends on the font selected in the context, so marker size and label distance follow that
    // font.
    return dc.GetTextExtent(u"A").cx / 2;
}

// Clamps a pixel coordinate to what a device takes.
int ClampToDevicePixel(double v)
{
    // Written as a negated test so that a NaN ends up here too and does not reach the conversion
    // to int.
    if (!(v > -1e8))
        return -100000000;
    if (v > 1e8)
        return 100000000;
    return static_cast<int>(v);
}

} // namespace

void DrawMarkerShape(CDC& dc, int nShape, int x, int y, int r)
{
    // Takes corners in units of the radius around (x, y). Rows grow downwards, so {0, -1} is the
    // top: with r = 4 it lies 4 pixels above the centre.
    auto poly = [&](std::initializer_list<std::pair<int, int>> unit, bool bClosed) {
        std::vector<POINT> points;
        for (const auto& [ux, uy] : unit)
            points.push_back(POINT{x + ux * r, y + uy * r});
        if (bClosed)
            dc.Polygon(points.data(), static_cast<int>(points.size()));
        else
            dc.Polyline(points.data(), static_cast<int>(points.size()));
    };
    switch (nShape) {
    // GDI leaves out the right and bottom edge of the bounding box; the extra pixel keeps the
    // circle symmetrical about its centre.
    case 1: dc.Ellipse(x - r, y - r, x + r + 1, y + r + 1); break;
    // One unbroken stroke draws both diagonals. It ends at the centre, which has been drawn
    // already, so no tip loses the last pixel that GDI leaves out of a polyline.
    case 2: poly({{-1, -1}, {1, 1}, {0, 0}, {1, -1}, {-1, 1}, {0, 0}}, false); break;
    case 3: poly({{-1, 1}, {0, -1}, {1, 1}}, true); break;
    case 4: poly({{-1, -1}, {0, 1}, {1, -1}}, true); break;
    case 5: poly({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, true); break;
    case 6: poly({{0, 1}, {1, 0}, {0, -1}, {-1, 0}}, true); break;
    // The corner order makes two edges cross in the centre, which gives an hourglass; the next
    // shape uses the same four corners for a bow tie lying on its side.
    case 7: poly({{-1, 1}, {1, 1}, {-1, -1}, {1, -1}}, true); break;
    case 8: poly({{-1, 1}, {-1, -1}, {1, 1}, {1, -1}}, true); break;
    case 9: break;
    default: poly({{-1, 0}, {1, 0}, {0, 0}, {0, -1}, {0, 1}, {0, 0}}, false); break;
    }
}

bool ClipSegment(int a, int b, int c, int d, int nLeft, int nBottom, int nRight, int nTop, bool bKeepPoint,
                 POINT& p0, POINT& p1)
{
    // The visible part is kept as a share of the way from (a, b) to (c, d), 0 to 1. Each direction
    // narrows it to the stretch between two opposite edges.
    double lower = 0.0;
    double upper = 1.0;
    if (a != c) {
        // From a = 0 to c = 100 with edges at 20 and 60, the shares are 0.2 and 0.6. ToPixel
        // limits its results to a billion either way, so the difference c - a still fits a 32-bit
        // int.
        double t0 = static_cast<double>(nLeft - a) / (c - a);
        double t1 = static_cast<double>(nRight - a) / (c - a);
        // A segment running from right to left meets the right edge first, so the shares are put
        // in order.
        if (t0 > t1)
            std::swap(t0, t1);
        lower = std::max(lower, t0);
        upper = std::min(upper, t1);
    } else if (a < nLeft || a > nRight) {
        // A vertical segment has no share to compute, as that would divide by zero; it is either
        // between the two edges or wholly outside.
        return false;
    }
    if (b != d) {
        double t0 = static_cast<double>(nBottom - b) / (d - b);
        double t1 = static_cast<double>(nTop - b) / (d - b);
        if (t0 > t1)
            std::swap(t0, t1);
        lower = std::max(lower, t0);
        upper = std::min(upper, t1);
    } else if (b < nTop || b > nBottom) {
        return false;
    }
    // The stretches for columns and rows do not overlap, so the segment passes the rectangle by.
    if (lower > upper)
        return false;
    // Adding a half and rounding down goes to the nearest pixel for negative offsets too, where a
    // plain cast would round towards zero.
    p0.x = a + static_cast<LONG>(std::floor((c - a) * lower + 0.5));
    p0.y = b + static_cast<LONG>(std::floor((d - b) * lower + 0.5));
    p1.x = a + static_cast<LONG>(std::floor((c - a) * upper + 0.5));
    p1.y = b + static_cast<LONG>(std::floor((d - b) * upper + 0.5));
    // A remainder of one pixel counts as nothing to draw unless the caller asks to keep it.
    return bKeepPoint || p0.x != p1.x || p0.y != p1.y;
}

int CurveLineWidth(const CRSGraphCurveData& curve, CDC& dc)
{
    int w = curve.GetLineWidth();
    if (curve.GetDefaultWidth()) {
        CurveDefaults defaults;
        GetCurveDefaults(defaults);
        w = defaults.lineWidth;
    }
    // Raster printers have much finer pixels, so a width of 1 becomes 5 there.
    if (dc.GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER)
        w *= 5;
    return w;
}

std::int32_t CurveHatch(const CRSGraphCurveData& curve)
{
    if (curve.GetDefaultHatch()) {
        CurveDefaults defaults;
        GetCurveDefaults(defaults);
        return defaults.fillHatch;
    }
    return curve.GetHatch();
}

void MakeFillBrush(CBrush& brush, std::int32_t nHatch, COLORREF colour)
{
    // The hatch styles of GDI form one unbroken range; a value outside it means a solid fill.
    if (nHatch >= HS_HORIZONTAL && nHatch <= HS_DIAGCROSS)
        brush.CreateHatchBrush(nHatch, colour);
    else
        brush.CreateSolidBrush(colour);
}

// ---- overlays ----------------------------------------------------------

CGraphOverlayDrawer::CGraphOverlayDrawer(const CRSGraphOverlayData& overlay, CGraphAxisDrawer* pXAxis,
                                         CGraphAxisDrawer* pYAxis)
    : m_overlay(overlay), m_pXAxis(pXAxis), m_pYAxis(pYAxis)
{
}

// Only the vertical line is cut to this rectangle. The function line keeps within the axis ranges
// instead.
void CGraphOverlayDrawer::SetClipRect(int nLeft, int nBottom, int nRight, int nTop)
{
    m_nLeft = nLeft;
    m_nBottom = nBottom;
    m_nRight = nRight;
    m_nTop = nTop;
}

void CGraphOverlayDrawer::Draw(CDC& dc)
{
    if (m_pXAxis == nullptr || m_pYAxis == nullptr)
        return;
    CPen pen(m_overlay.GetPenStyle(), 1, static_cast<COLORREF>(m_overlay.GetColor()));
    CPen* pOld = dc.SelectObject(&pen);
    double xmin = 0;
    double xmax = 0;
    double ymin = 0;
    double ymax = 0;
    AxisRange(*m_pXAxis, xmin, xmax);
    AxisRange(*m_pYAxis, ymin, ymax);
    if (m_overlay.GetKind() == CRSGraphOverlayData::kFunctionLine) {
        const int c0 = m_pXAxis->ToPixel(xmin);
        const int c1 = m_pXAxis->ToPixel(xmax);
        // On a reversed axis the lower end lies to the right, so the columns are walked leftwards.
        const int step = c1 >= c0 ? 1 : -1;
        int nPrevSide = 0;
        POINT prev{0, 0};
        bool bFirst = true;
        for (int c = c0;; c += step) {
            // FromPixel gives back a plain value on a logarithmic axis as well, which is what the
            // function is evaluated with.
            const double x = m_pXAxis->FromPixel(c);
            double y = m_overlay.Evaluate(x);
            // Values without a logarithm become a number far below the axis, so the range test
            // below treats them as too low.
            if (m_pYAxis->IsLogarithmic())
                y = y > 0 ? std::log10(y) : -1e30;
            int nSide = 0;
            if (!std::isfinite(y) || y < ymin) {
                // A value that is not a number counts as below the axis.
                y = ymin;
                nSide = -1;
            } else if (y > ymax) {
                y = ymax;
                nSide = 1;
            }
            // The value has been limited to the axis range, so a point outside it lies on the
            // nearer edge.
            const POINT p{c, m_pYAxis->ToPixel(y)};
            if (bFirst) {
                dc.MoveTo(p);
                bFirst = false;
            } else if (!(nSide != 0 && nSide == nPrevSide)) {
                // Steps that stay outside on the same side are not drawn, so the pen may lag
                // behind. It is moved to the last edge point first. With sides 0, 1, 1, 0 the line
                // goes up to the edge, pauses, and comes back from the later edge point.
                if (nPrevSide != 0)
                    dc.MoveTo(prev);
                dc.LineTo(p);
            }
            prev = p;
            nPrevSide = nSide;
            // Tested after drawing, so the last column is included and equal ends still finish
            // after one pass.
            if (c == c1)
                break;
        }
    } else if (m_overlay.GetKind() == CRSGraphOverlayData::kVerticalLine) {
        double x = m_overlay.GetX();
        bool bOk = std::isfinite(x);
        if (m_pXAxis->IsLogarithmic()) {
            // A line at zero or below has no place on a logarithmic axis and is left out.
            bOk = bOk && x > 0;
            x = bOk ? std::log10(x) : 0;
        }
        if (bOk) {
            const int px = ClampToDevicePixel(m_pXAxis->ToPixel(x));
            POINT p0{};
            POINT p1{};
            // Both ends share one column, so clipping tests that column against the sides and
            // shortens the line to the plot's height.
            if (ClipSegment(px, m_pYAxis->ToPixel(ymin), px, m_pYAxis->ToPixel(ymax), m_nLeft, m_nBottom, m_nRight,
                            m_nTop, true, p0, p1)) {
                dc.MoveTo(p0);
                dc.LineTo(p1);
            }
        }
    }
    // The local pen must be out of the context before it is destroyed.
    dc.SelectObject(pOld);
}

// ---- curves ------------------------------------------------------------

CGraphCurveDrawer::CGraphCurveDrawer(CRSGraphCurveData& curve, CGraphAxisDrawer* pXAxis, CGraphAxisDrawer* pYAxis)
    : m_curve(curve), m_pXAxis(pXAxis), m_pYAxis(pYAxis)
{
    // The points are stored in axis coordinates, so the axes must already be linear or logarithmic
    // as they will be drawn.
    BuildPoints();
    if (m_curve.GetSmoothing() != 0 && !m_x.empty())
        BuildRuns();
    // The sub-curve's drawer does the same for its own sub-curve, so the whole chain is built here
    // on the same two axes.
    if (m_curve.GetSubCurve() != nullptr)
        m_pChained = std::make_unique<CGraphCurveDrawer>(*m_curve.GetSubCurve(), pXAxis, pYAxis);
    if (m_curve.GetFillBand() != nullptr)
        m_pBand = std::make_unique<CGraphOverlayDrawer>(*m_curve.GetFillBand(), pXAxis, pYAxis);
}

CGraphCurveDrawer::~CGraphCurveDrawer() = default;

void CGraphCurveDrawer::BuildPoints()
{
    const CDataSetColumn* pX = m_curve.GetXDataSet();
    const CDataSetColumn* pY = m_curve.GetYDataSet();
    if (m_pXAxis == nullptr || m_pYAxis == nullptr || pX == nullptr || pY == nullptr || !pX->IsNumeric() ||
        !pY->IsNumeric())
        return;
    // Surplus rows of the longer column have no partner and are ignored.
    const std::size_t n = std::min(pX->GetCount(), pY->GetCount());
    const auto& label = m_curve.GetSlot(CRSGraphCurveData::kLabelSlot);
    // Labels are used only when the text column has exactly one row per point pair; otherwise the
    // curve is drawn without them.
    const bool bLabels = label.present != 0 && label.pColumn != nullptr && label.pColumn->IsText() &&
                         label.pColumn->GetCount() == n;
    const bool bLogX = m_pXAxis->IsLogarithmic();
    const bool bLogY = m_pYAxis->IsLogarithmic();
    for (std::size_t i = 0; i < n; ++i) {
        double x = pX->GetValue(i);
        double y = pY->GetValue(i);
        // Rows that cannot be placed are dropped, so point numbers and row numbers can differ from
        // here on.
        if (!std::isfinite(x) || !std::isfinite(y) || (bLogX && x <= 0) || (bLogY && y <= 0))
            continue;
        m_x.push_back(bLogX ? std::log10(x) : x);
        m_y.push_back(bLogY ? std::log10(y) : y);
        // Remembers the source row; DrawMarkers needs it to find the matching entry of the filled
        // column.
        m_index.push_back(i);
        if (bLabels)
            m_labels.push_back(label.pColumn->GetText(i));
    }
}

void CGraphCurveDrawer::BuildRuns()
{
    const int n = GetPointCount();
    int s = 0;
    // Splits the points into stretches with strictly rising or falling x, so that each table has
    // one y for each x. For x = 1, 2, 3, 2, 1 the runs cover points 0 to 2 and 2 to 4.
    while (s < n - 1) {
        int k = 1;
        if (m_x[s + 1] != m_x[s]) {
            const bool bUp = m_x[s + 1] > m_x[s];
            k = 2;
            while (s + k < n && (bUp ? m_x[s + k] > m_x[s + k - 1] : m_x[s + k] < m_x[s + k - 1]))
                ++k;
        }
        if (k >= 2) {
            // Runs and tables grow together, so one index serves both in DrawSmoothLine.
            m_runs.push_back(SRun{s, k});
            m_tables.push_back(std::make_unique<InterpolationTable>(static_cast<DWORD>(k), &m_x[s], &m_y[s],
                                                                     InterpolationTable::Smooth));
        }
        if (s + k >= n)
            break;
        // The next run begins with the last point of this one, which keeps the curve joined at a
        // turn. Two equal x values make no run and are stepped over.
        s += k < 2 ? 1 : k - 1;
    }
}

void CGraphCurveDrawer::SetClipRect(int nLeft, int nBottom, int nRight, int nTop)
{
    m_nLeft = nLeft;
    m_nBottom = nBottom;
    m_nRight = nRight;
    m_nTop = nTop;
    if (m_pChained)
        m_pChained->SetClipRect(nLeft, nBottom, nRight, nTop);
    if (m_pBand)
        m_pBand->SetClipRect(nLeft, nBottom, nRight, nTop);
}

void CGraphCurveDrawer::SetIdentifyMarkers(bool bOn, int nShape)
{
    m_bIdentify = bOn;
    m_nIdentifyShape = nShape;
    // Passed down the chain so that sub-curves are marked with the same shape.
    if (m_pChained)
        m_pChained->SetIdentifyMarkers(bOn, nShape);
}

void CGraphCurveDrawer::Draw(CDC& dc)
{
    // A curve without points skips its own drawing, but its sub-curve and band are still drawn
    // below.
    if (!m_x.empty()) {
        const int w = CurveLineWidth(m_curve, dc);
        const COLORREF colour = static_cast<COLORREF>(m_curve.GetColor());
        CPen linePen(m_curve.GetPenStyle(), w, colour);
        // Markers get a solid pen so that a dashed curve does not break up their outlines.
        CPen markerPen(PS_SOLID, w, colour);
        CPen* pOldPen = dc.SelectObject(&linePen);
        // Drawing markers leaves a hollow stock brush selected, so the caller's brush is noted
        // here and put back at the end.
        CBrush* pOldBrush = dc.GetCurrentBrush();
        switch (m_curve.GetDrawMode()) {
        case CRSGraphCurveData::kBars: DrawBars(dc); break;
        case CRSGraphCurveData::kLine:
            // There are no runs without smoothing, or when no two neighbouring points differ in x;
            // then straight segments are drawn.
            if (m_runs.empty())
                DrawLine(dc);
            else
                DrawSmoothLine(dc);
            if (m_bIdentify) {
                dc.SelectObject(&markerPen);
                DrawMarkers(dc, false);
            }
            break;
        case CRSGraphCurveData::kMarkers:
        case CRSGraphCurveData::kLineAndMarkers:
            if (m_curve.GetDrawMode() == CRSGraphCurveData::kLineAndMarkers) {
                if (m_runs.empty())
                    DrawLine(dc);
                else
                    DrawSmoothLine(dc);
            }
            dc.SelectObject(&markerPen);
            // Hollow markers go first and filled ones second, so filled ones lie on top where they
            // overlap.
            DrawMarkers(dc, false);
            DrawMarkers(dc, true);
            break;
        default: break;
        }
        if (!m_labels.empty() && m_labels.size() == m_x.size())
            DrawLabels(dc);
        dc.SelectObject(pOldPen);
        if (pOldBrush != nullptr)
            dc.SelectObject(pOldBrush);
    }
    // A hidden sub-curve also hides everything chained behind it, since only its own Draw would
    // reach that.
    if (m_pChained && m_pChained->GetCurve().IsVisible())
        m_pChained->Draw(dc);
    if (m_pBand)
        m_pBand->Draw(dc);
}

void CGraphCurveDrawer::DrawLine(CDC& dc)
{
    for (std::size_t i = 1; i < m_x.size(); ++i) {
        POINT p0{};
        POINT p1{};
        // Each segment is clipped by itself, so a line that leaves the plot and returns needs no
        // extra state.
        if (ClipSegment(m_pXAxis->ToPixel(m_x[i - 1]), m_pYAxis->ToPixel(m_y[i - 1]), m_pXAxis->ToPixel(m_x[i]),
                        m_pYAxis->ToPixel(m_y[i]), m_nLeft, m_nBottom, m_nRight, m_nTop, false, p0, p1)) {
            dc.MoveTo(p0);
            dc.LineTo(p1);
        }
    }
}

void CGraphCurveDrawer::DrawSmoothLine(CDC& dc)
{
    double xmin = 0;
    double xmax = 0;
    AxisRange(*m_pXAxis, xmin, xmax);
    std::vector<POINT> pending;
    auto flush = [&] {
        // A single point makes no line and is dropped.
        if (pending.size() > 1)
            dc.Polyline(pending.data(), static_cast<int>(pending.size()));
        pending.clear();
    };
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        const SRun& run = m_runs[r];
        const InterpolationTable& table = *m_tables[r];
        bool bPrevInside = false;
        for (int i = run.nStart + 1; i < run.nStart + run.nCount; ++i) {
            double x0 = m_x[i - 1];
            double x1 = m_x[i];
            // The pair in the run's own direction, cut to the axis range.
            const bool bUp = x1 >= x0;
            double lo = bUp ? x0 : x1;
            double hi = bUp ? x1 : x0;
            // Pairs wholly outside the axis range are skipped, which spares a walk over columns
            // that cannot be seen.
            if (hi < xmin || lo > xmax)
                continue;
            lo = std::max(lo, xmin);
            hi = std::min(hi, xmax);
            // After cutting in rising order the ends go back into the run's own direction, so the
            // columns continue where the previous pair stopped.
            x0 = bUp ? lo : hi;
            x1 = bUp ? hi : lo;
            const int c0 = m_pXAxis->ToPixel(x0);
            const int c1 = m_pXAxis->ToPixel(x1);
            const int step = c1 >= c0 ? 1 : -1;
            for (int c = c0;; c += step) {
                // The first column takes x0 directly, which also avoids dividing by zero when both
                // ends share a column. From x0 = 2 at column 10 to x1 = 4 at column 20, column 15
                // gives 3.
                const double x = c == c0 ? x0 : x0 + (c - c0) * (x1 - x0) / (c1 - c0);
                // The table was built from axis coordinates, so its result goes to ToPixel without
                // taking a logarithm again.
                int y = m_pYAxis->ToPixel(table.Evaluate(x));
                bool bEdge = false;
                if (y > m_nBottom) {
                    y = m_nBottom;
                    bEdge = true;
                } else if (y < m_nTop) {
                    y = m_nTop;
                    bEdge = true;
                }
                pending.push_back(POINT{c, y});
                // When the curve leaves the plot, the stroke so far is drawn up to this edge point
                // and a new one begins.
                if (bEdge && bPrevInside)
                    flush();
                bPrevInside = !bEdge;
                if (c == c1)
                    break;
            }
        }
        // Runs are not joined in one stroke; each ends with its own last point.
        flush();
    }
}

void CGraphCurveDrawer::DrawBars(CDC& dc)
{
    const COLORREF fill = static_cast<COLORREF>(m_curve.GetFillColor());
    CPen pen(PS_SOLID, 1, fill);
    CBrush brush;
    MakeFillBrush(brush, CurveHatch(m_curve), fill);
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    // Clamping needs ordered limits, so the rectangle must have its top at or above its bottom and
    // its left not beyond its right.
    auto clampRow = [&](int y) { return std::clamp(y, m_nTop, m_nBottom); };
    auto clampCol = [&](int x) { return std::clamp(x, m_nLeft, m_nRight); };
    // Bars stand on the zero line, or on the axis's lower end if it is logarithmic, where zero has
    // no place. Clamping moves the base to the plot's edge when zero is out of view.
    const int base = clampRow(m_pYAxis->IsLogarithmic() ? m_pYAxis->ToPixel(std::log10(m_pYAxis->GetMinimum()))
                                                        : m_pYAxis->ToPixel(0.0));
    const int n = GetPointCount();
    auto bar = [&](int l, int r, double y) {
        l = clampCol(l);
        r = clampCol(r);
        // Bars narrower than a pixel are widened so that they do not vanish.
        if (l == r)
            ++r;
        const int row = clampRow(m_pYAxis->ToPixel(y));
        // Ordering the corners covers bars that hang below the base as well as reversed axes.
        dc.Rectangle(std::min(l, r), std::min(base, row), std::max(l, r), std::max(base, row));
    };
    // A single point has no neighbour to take a width from, so its bar spans the whole axis.
    if (n == 1) {
        double xmin = 0;
        double xmax = 0;
        AxisRange(*m_pXAxis, xmin, xmax);
        bar(m_pXAxis->ToPixel(xmin), m_pXAxis->ToPixel(xmax), m_y[0]);
    } else {
        std::vector<int> px(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            px[static_cast<std::size_t>(i)] = m_pXAxis->ToPixel(m_x[static_cast<std::size_t>(i)]);
        for (int i = 0; i < n; ++i) {
            const auto u = static_cast<std::size_t>(i);
            int l = 0;
            int r = 0;
            // Bars meet halfway between neighbouring points: columns 10, 20 and 40 give borders at
            // 15 and 30.
            if (i > 0)
                l = (px[u - 1] + px[u]) / 2;
            if (i + 1 < n)
                r = (px[u] + px[u + 1]) / 2;
            // The outermost bars mirror their inner half. In the example the first starts at 10 -
            // 5 = 5 and the last ends at 40 + 10 = 50, so the inner border must be known first.
            if (i == 0)
                l = px[u] - (r - px[u]);
            if (i + 1 == n)
                r = px[u] + (px[u] - l);
            bar(l, r, m_y[u]);
        }
    }
    dc.SelectObject(pOldPen);
    if (pOldBrush != nullptr)
        dc.SelectObject(pOldBrush);
}

void CGraphCurveDrawer::DrawMarkers(CDC& dc, bool bFilled)
{
    const int nShape = m_bIdentify ? m_nIdentifyShape : m_curve.GetMarker();
    const int r = HalfWidthOfA(dc);
    CBrush solid(static_cast<COLORREF>(m_curve.GetColor()));
    if (bFilled)
        dc.SelectObject(&solid);
    else
        dc.SelectStockObject(HOLLOW_BRUSH);
    const int n = GetPointCount();
    auto mark = [&](int i) {
        const auto u = static_cast<std::size_t>(i);
        const int x = m_pXAxis->ToPixel(m_x[u]);
        const int y = m_pYAxis->ToPixel(m_y[u]);
        // Only the centre is tested, so a marker close to the edge can reach past it.
        if (Inside(x, y))
            DrawMarkerShape(dc, nShape, x, y, r);
    };
    if (m_bIdentify) {
        // Identification marks just three points, a quarter, half and three quarters along: 2, 4
        // and 6 of 8. They are hollow, so the filled pass adds nothing.
        if (!bFilled)
            for (int i : {n / 4, n / 2, 3 * n / 4})
                if (i < n)
                    mark(i);
    } else {
        const auto& filled = m_curve.GetSlot(CRSGraphCurveData::kWorkSlot);
        const CDataSetColumn* pFilled =
            filled.present != 0 && filled.pColumn != nullptr && filled.pColumn->IsNumeric() ? filled.pColumn : nullptr;
        for (int i = 0; i < n; ++i) {
            bool bIsFilled = false;
            if (pFilled != nullptr) {
                // The filled column is read by source row, not by point number, because dropped
                // rows shift the points.
                const std::size_t k = m_index[static_cast<std::size_t>(i)];
                // Rows past the end of the filled column count as hollow.
                bIsFilled = k < pFilled->GetCount() && pFilled->GetValue(k) != 0;
            } else if (bFilled) {
                // Without a filled column every marker is hollow and has been drawn by the other
                // pass.
                continue;
            }
            if (bIsFilled == bFilled)
                mark(i);
        }
    }
    // Takes the local solid brush out of the context before it is destroyed; Draw puts the
    // original one back.
    dc.SelectStockObject(HOLLOW_BRUSH);
}

void CGraphCurveDrawer::DrawLabels(CDC& dc)
{
    CSelectedReportFont font;
    font.SelectInto(m_curve.GetLabelFont(), &dc);
    dc.SetTextColor(static_cast<COLORREF>(m_curve.GetColor()));
    // Read after the label font is selected, so the distance from the point follows that font.
    const int r = HalfWidthOfA(dc);
    for (std::size_t i = 0; i < m_x.size(); ++i) {
        const int px = m_pXAxis->ToPixel(m_x[i]);
        const int py = m_pYAxis->ToPixel(m_y[i]);
        if (!Inside(px, py))
            continue;
        const CSize size = dc.GetTextExtent(m_labels[i].ToU16String());
        const int w = size.cx;
        const int h = size.cy;
        int x = 0;
        int y = 0;
        // Positions 0 to 8 run row by row from upper left to lower right, with 4 centred on the
        // point. For position 1, a label of 40 by 12 with r = 4 at (100, 50) starts at (80, 34).
        switch (m_curve.GetLabelPosition()) {
        case 0: x = px - w - r; y = py - h - r; break;
        case 1: x = px - w / 2; y = py - h - r; break;
        case 2: x = px + r; y = py - h - r; break;
        case 3: x = px - w - r; y = py - h / 2; break;
        case 4: x = px - w / 2; y = py - h / 2; break;
        case 5: x = px + r; y = py - h / 2; break;
        case 6: x = px - w - r; y = py + r; break;
        case 7: x = px - w / 2; y = py + r; break;
        default: x = px + r; y = py + r; break;
        }
        dc.TextOut(x, y, m_labels[i].ToU16String());
    }
    font.Restore(&dc);
}

void CGraphCurveDrawer::WriteText(CWideTextStream& stream) const
{
    std::ostringstream os;
    const CRSGraphCurveData* pCurve = &m_curve;
    bool bFirst = true;
    // Follows the records and not the drawers, so hidden sub-curves are written as well, with a
    // line break between curves.
    while (pCurve != nullptr) {
        if (!bFirst)
            os << '\n';
        bFirst = false;
        const CStr xCaption = m_pXAxis != nullptr ? m_pXAxis->GetAxis().GetCaption() : CStr();
        const CStr yCaption = m_pYAxis != nullptr ? m_pYAxis->GetAxis().GetCaption() : CStr();
        WriteCurveText(os, pCurve->GetCaption(), xCaption, yCaption, pCurve->GetXDataSet(), pCurve->GetYDataSet());
        pCurve = pCurve->GetSubCurve();
    }
    stream.Write(CStr::FromUtf8(os.str()).ToU16String());
}

// ---- legend entries ----------------------------------------------------

bool CGraphCurveDrawer::DrawsLegendSample() const
{
    return !m_curve.GetCaption().IsEmpty() && GetPointCount() > 0;
}

bool CGraphCurveDrawer::ChainsLegendEntry() const
{
    // The last condition asks the sub-curve in the same way, so an entry further down the chain
    // also counts.
    return m_pChained && m_pChained->GetCurve().IsVisible() && m_pChained->GetCurve().GetLegendJoin() != 0 &&
           m_pChained->HasLegendEntry();
}

bool CGraphCurveDrawer::HasLegendEntry() const { return DrawsLegendSample() || ChainsLegendEntry(); }

void CGraphCurveDrawer::MeasureLegendEntry(CDC& dc)
{
    // Reset first, because a width of 0 is how DrawLegendEntry recognises an entry that is not
    // drawn.
    m_nEntryHeight = 0;
    m_nEntryWidth = 0;
    m_nSampleWidth = 0;
    m_nCaptionWidth = 0;
    // A curve that draws no point has nothing to stand for in the legend.
    if (DrawsLegendSample()) {
        const CSize caption = dc.GetTextExtent(m_curve.GetCaption().ToU16String());
        m_nEntryHeight = caption.cy;
        m_nSampleWidth = dc.GetTextExtent(u"XXXX").cx;
        m_nCaptionWidth = caption.cx;
        // One and a half sample widths hold the sample and its spacing: a sample of 40 and a
        // caption of 60 give 120.
        m_nEntryWidth = caption.cx + m_nSampleWidth * 3 / 2;
    }
    m_nChainedWidth = m_nEntryWidth;
    m_nChainedHeight = m_nEntryHeight;
    if (m_pChained) {
        m_pChained->MeasureLegendEntry(dc);
        // The sub-curve's entry follows only when the sub-curve is drawn.
        if (ChainsLegendEntry()) {
            m_nChainedWidth += m_pChained->GetChainedWidth();
            // Joined entries stand side by side, so widths add up and the tallest sets the height.
            m_nChainedHeight = std::max(m_nChainedHeight, m_pChained->GetChainedHeight());
        }
    }
}

void CGraphCurveDrawer::DrawLegendEntry(CDC& dc, int x, int y)
{
    if (m_nChainedWidth == 0)
        return;
    // The joined width is not 0 here, so it came from the sub-curve and its drawer exists.
    if (m_nEntryWidth == 0) {
        // Only the sub-curve's entry is drawn.
        m_pChained->DrawLegendEntry(dc, x, y);
        return;
    }
    const int h = m_nEntryHeight;
    const int W = m_nSampleWidth;
    const COLORREF colour = static_cast<COLORREF>(m_curve.GetColor());
    const COLORREF oldText = dc.SetTextColor(colour);
    dc.TextOut(x + W, y, m_curve.GetCaption().ToU16String());
    dc.SetTextColor(oldText);
    // The sample fills three quarters of its width, leaving a gap before the caption: with 40 it
    // ends at x + 30 and the caption begins at x + 40.
    const int right = x + W * 3 / 4;
    const int mid = y + h / 2;
    // An eighth of the height stays free above and below the bar: a height of 16 gives rows 2 to
    // 14.
    const int top = y + h / 8;
    const int bottom = y + 7 * h / 8;
    const int w = CurveLineWidth(m_curve, dc);
    const int mode = m_curve.GetDrawMode();
    CPen* pOldPen = dc.GetCurrentPen();
    CBrush* pOldBrush = dc.GetCurrentBrush();
    if (mode == CRSGraphCurveData::kBars) {
        const COLORREF fill = static_cast<COLORREF>(m_curve.GetFillColor());
        CPen pen(PS_SOLID, 1, fill);
        CBrush brush;
        MakeFillBrush(brush, CurveHatch(m_curve), fill);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.Rectangle(x, top, right, bottom);
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
    }
    if (mode == CRSGraphCurveData::kLine || mode == CRSGraphCurveData::kLineAndMarkers) {
        CPen pen(m_curve.GetPenStyle(), w, colour);
        dc.SelectObject(&pen);
        dc.MoveTo(x, mid);
        dc.LineTo(right, mid);
        dc.SelectObject(pOldPen);
    }
    // An identified line shows its marker here too, so the entry can be matched with the curve.
    if (mode == CRSGraphCurveData::kMarkers || mode == CRSGraphCurveData::kLineAndMarkers ||
        (mode == CRSGraphCurveData::kLine && m_bIdentify)) {
        CPen pen(PS_SOLID, w, colour);
        dc.SelectObject(&pen);
        dc.SelectStockObject(HOLLOW_BRUSH);
        DrawMarkerShape(dc, m_bIdentify ? m_nIdentifyShape : m_curve.GetMarker(), (x + right) / 2, mid,
                        HalfWidthOfA(dc));
        dc.SelectObject(pOldPen);
        if (pOldBrush != nullptr)
            dc.SelectObject(pOldBrush);
    }
    // The joined width exceeds the curve's own only when the sub-curve's entry was counted in
    // while measuring.
    if (m_pChained && m_nChainedWidth > m_nEntryWidth)
        m_pChained->DrawLegendEntry(dc, x + m_nCaptionWidth + W, y);
}

bool CGraphCurveDrawer::SameLegendStyle(const CGraphCurveDrawer& other) const
{
    const CRSGraphCurveData& a = m_curve;
    const CRSGraphCurveData& b = other.m_curve;
    // Line width, fill colour, hatch and sub-curves are not compared, so curves that differ only
    // in these count as alike.
    return a.GetCaption() == b.GetCaption() && a.GetDrawMode() == b.GetDrawMode() &&
           a.GetPenStyle() == b.GetPenStyle() && a.GetColor() == b.GetColor() && a.GetMarker() == b.GetMarker();
}

// ---- surface -----------------------------------------------------------

CGraphSurfaceDrawer::CGraphSurfaceDrawer(const CRSGraphSurfaceData& surface, CGraphAxisDrawer* pXAxis,
                                         CGraphAxisDrawer* pValueAxis, CGraphAxisDrawer* pDepthAxis)
    : m_surface(surface), m_pXAxis(pXAxis), m_pValueAxis(pValueAxis), m_pDepthAxis(pDepthAxis)
{
}

void CGraphSurfaceDrawer::SetPlotRect(int nLeft, int nBottom, int nRight, int nTop)
{
    m_nLeft = nLeft;
    m_nBottom = nBottom;
    m_nRight = nRight;
    m_nTop = nTop;
}

COLORREF CGraphSurfaceDrawer::LevelColor(int v)
{
    // Runs from green at 0 over blue at 128 to red at 255. The input must lie within 0 to 255, or
    // a component would leave its byte range; Draw clamps it before the call.
    const int red = v < 128 ? 0 : 2 * v - 256;
    const int green = v < 128 ? 255 - 2 * v : 0;
    const int blue = v < 128 ? 2 * v : 511 - 2 * v;
    return RGB(red, green, blue);
}

void CGraphSurfaceDrawer::Draw(CDC& dc)
{
    if (m_pXAxis == nullptr || m_pValueAxis == nullptr || m_pDepthAxis == nullptr)
        return;
    const CDataSetColumn* pX = m_surface.GetXColumn();
    const auto& values = m_surface.GetValueColumns();
    // Each strip of the surface spans two neighbouring value columns, so a single column gives
    // nothing to draw.
    if (pX == nullptr || !pX->IsNumeric() || values.size() < 2)
        return;
    // Only the indexes that the x column and every value column hold; a
    // value column that did not resolve draws nothing.
    std::size_t count = pX->GetCount();
    for (const CDataSetColumn* pColumn : values) {
        if (pColumn == nullptr || !pColumn->IsNumeric())
            return;
        count = std::min(count, pColumn->GetCount());
    }
    const CDataSetColumn* pDepth = m_surface.GetDepthColumn();
    auto depthPos = [&](std::size_t j) {
        // Columns without a usable depth value are placed by their number, counting from 1.
        double v = static_cast<double>(j + 1);
        if (pDepth != nullptr && pDepth->IsNumeric() && j < pDepth->GetCount())
            v = pDepth->GetValue(j);
        if (m_pDepthAxis->IsLogarithmic())
            v = v > 0 ? std::log10(v) : -1e30;
        return v;
    };
    // These ends are plain values even on logarithmic axes, because the cuts below compare them
    // with the raw data.
    const double xmin = m_pXAxis->GetMinimum();
    const double xmax = m_pXAxis->GetMaximum();
    const double zmin = m_pValueAxis->GetMinimum();
    const double zmax = m_pValueAxis->GetMaximum();
    const bool bLogX = m_pXAxis->IsLogarithmic();
    const bool bLogZ = m_pValueAxis->IsLogarithmic();
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.GetCurrentBrush();
    // Strips are painted in column order, so later ones cover earlier ones where they overlap.
    for (std::size_t j = 1; j < values.size(); ++j) {
        const CDataSetColumn& A = *values[j - 1];
        const CDataSetColumn& B = *values[j];
        const double posA = depthPos(j - 1);
        const double posB = depthPos(j);
        const int dxA = m_pDepthAxis->DepthOffsetX(posA);
        const int dyA = m_pDepthAxis->DepthOffsetY(posA);
        const int dxB = m_pDepthAxis->DepthOffsetX(posB);
        const int dyB = m_pDepthAxis->DepthOffsetY(posB);
        for (std::size_t i = 0; i + 1 < count; ++i) {
            double x0 = pX->GetValue(i);
            double x1 = pX->GetValue(i + 1);
            double zA0 = A.GetValue(i);
            double zA1 = A.GetValue(i + 1);
            double zB0 = B.GetValue(i);
            double zB1 = B.GetValue(i + 1);
            // One missing corner drops the whole patch. Equal x values are dropped too, because
            // cutting divides by their difference.
            if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(zA0) || !std::isfinite(zA1) ||
                !std::isfinite(zB0) || !std::isfinite(zB1) || x1 == x0)
                continue;
            // Puts the smaller x first, with its values along with it, so that the cuts handle one
            // order only.
            if (x1 < x0) {
                std::swap(x0, x1);
                std::swap(zA0, zA1);
                std::swap(zB0, zB1);
            }
            if (x1 < xmin || x0 > xmax)
                continue;
            // A patch wholly above or below the axis is skipped; clamping would flatten it onto
            // the edge.
            if ((zA0 > zmax && zA1 > zmax && zB0 > zmax && zB1 > zmax) ||
                (zA0 < zmin && zA1 < zmin && zB0 < zmin && zB1 < zmin))
                continue;
            if (x0 < xmin) {
                // Moves the left side to the axis start along straight lines: from x = 0 to 10
                // with values 10 to 20, a start at 4 gives t = 0.4 and the value 14.
                const double t = (xmin - x0) / (x1 - x0);
                zA0 += (zA1 - zA0) * t;
                zB0 += (zB1 - zB0) * t;
                x0 = xmin;
            }
            if (x1 > xmax) {
                // Works on the left side as already cut, which still lies on the same line, so
                // both cuts can apply to one patch.
                const double t = (xmax - x0) / (x1 - x0);
                zA1 = zA0 + (zA1 - zA0) * t;
                zB1 = zB0 + (zB1 - zB0) * t;
                x1 = xmax;
            }
            for (double* z : {&zA0, &zA1, &zB0, &zB1})
                *z = std::clamp(*z, zmin, zmax);
            const double top = std::max({zA0, zA1, zB0, zB1});
            // The highest corner sets the colour: on an axis from 0 to 10 a top of 5 gives 127. An
            // axis without extent takes the last colour instead of dividing by zero.
            int v = zmax > zmin ? static_cast<int>((top - zmin) * 255.0 / (zmax - zmin)) : 255;
            v = std::clamp(v, 0, 255);
            // The cuts and the clamping keep x and z at or above the axis minimum, which is
            // positive on a logarithmic axis, so the logarithm exists.
            auto px = [&](double x) { return m_pXAxis->ToPixel(bLogX ? std::log10(x) : x); };
            auto pz = [&](double z) { return m_pValueAxis->ToPixel(bLogZ ? std::log10(z) : z); };
            const int X0 = px(x0);
            const int X1 = px(x1);
            // Along the nearer column in one direction and back along the other, so the outline
            // does not cross itself.
            const POINT quad[4] = {{X0 + dxA, pz(zA0) + dyA},
                                   {X1 + dxA, pz(zA1) + dyA},
                                   {X1 + dxB, pz(zB1) + dyB},
                                   {X0 + dxB, pz(zB0) + dyB}};
            CBrush brush(LevelColor(v));
            dc.SelectObject(&brush);
            dc.Polygon(quad, 4);
            // The patch's brush is destroyed at the end of this pass, so another one must be
            // selected before that.
            dc.SelectStockObject(HOLLOW_BRUSH);
        }
    }
    dc.SelectObject(pOldPen);
    if (pOldBrush != nullptr)
        dc.SelectObject(pOldBrush);
}

void CGraphSurfaceDrawer::WriteText(CWideTextStream& stream) const
{
    std::ostringstream os;
    // The record writes its own data, so this works without axes.
    m_surface.WriteText(os);
    stream.Write(CStr::FromUtf8(os.str()).ToU16String());
}
