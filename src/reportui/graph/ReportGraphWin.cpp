/*
 * Shows a report graph in a child window and on printed pages, and lets the user zoom, read values
 * and edit it. RebuildDrawers turns the graph item into drawer objects and ends by giving the axes
 * their data ranges; Layout then measures the drawers and fixes the plot's edges, and DrawGraph
 * paints from those edges, so the three must run in that order. The mouse handlers keep a rubber
 * band and two data cursors, which InvertOverlay lays over the finished bitmap in OnPaint. While a
 * drag or a menu command runs, changes to the item are queued, because acting on them would
 * destroy the drawers in use.
 */
#include "reportui/graph/ReportGraphWin.h"

#include <algorithm>
#include <cmath>

#include "core/Str.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MouseTrack.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Shell.h"
#include "reports/model/CurveDefaults.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/ReportFontGdi.h"
#include "reportui/ReportTextStreams.h"
#include "reportui/ReportTypeWin.h"

namespace {

constexpr UINT kKeyF9 = 0x78;

// Room an axis takes outside the plot. With a caption height of 15, labels 20 deep and ticks of 5
// it is 22 + 20 + 5 = 47, the half pixel being cut off. Layout uses the same sum to size the plot
// and to stack axes on one side, so the two stay in step.
int AxisMargin(const CGraphAxisDrawer& axis)
{
    return static_cast<int>(1.5 * axis.GetCaptionHeight()) + axis.GetLabelDepth() + axis.GetTickLength();
}

// Widens lo..hi to take in a..b. While bFound is false, lo and hi hold only defaults, which are
// replaced and not widened: a default of 0..1 followed by 5..9 gives 5..9, not 0..9.
void Merge(bool& bFound, double& lo, double& hi, double a, double b)
{
    if (!bFound) {
        lo = a;
        hi = b;
        bFound = true;
    } else {
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
}

// The finite minimum and maximum of a numeric column.
bool ColumnRange(const CDataSetColumn* pColumn, double& lo, double& hi)
{
    // On a missing, non-numeric or empty column lo and hi are left as they were.
    if (pColumn == nullptr || !pColumn->IsNumeric() || pColumn->GetCount() == 0)
        return false;
    const auto& v = pColumn->GetNumbers();
    return CGraphAxisDrawer::FiniteRange(v.data(), v.size(), lo, hi);
}

} // namespace

CReportGraphWin::CReportGraphWin() = default;

CReportGraphWin::~CReportGraphWin()
{
    // The drawers refer to one another, so they are released in ClearDrawers' order and not left
    // to the order of the members.
    ClearDrawers();
}

CReportGraphData* CReportGraphWin::GetGraph() const
{
    // Null for no item and for an item of another type alike.
    return dynamic_cast<CReportGraphData*>(GetItem());
}

void CReportGraphWin::Link(CReportDataItemBase* pItem)
{
    CReportDataItemViewBase::Link(pItem);
    // This builds the drawers but does not place them; the plot's edges come from a later Layout.
    if (GetGraph() != nullptr)
        RebuildDrawers();
}

void CReportGraphWin::RespondToChange(std::int32_t nCode)
{
    // OnLButtonDown and OnCommand switch deferral on. A change that arrives during a drag or under
    // an open editor is kept for later, since a rebuild would delete the drawer being worked with.
    if (IsDeferringChanges()) {
        QueueChange(nCode);
        return;
    }
    if (nCode == kChangeRedraw) {
        RebuildDrawers();
        HideDataCursors();
        Relayout();
        return;
    }
    FollowChange(nCode);
}

void CReportGraphWin::Redraw()
{
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CReportGraphWin::OnRectChanged() { PlaceWindowAtItem(); }

void CReportGraphWin::OnMoved() { MoveWindowToItem(); }

void CReportGraphWin::OnResized() { SizeWindowToItem(); }

bool CReportGraphWin::CreateWindow(CReportDataItemBase* pItem, CWnd* pParent)
{
    AttachToParent(pItem, pParent);
    const CRect r = pItem != nullptr ? WindowRectInParent() : CRect();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP;
    // The child id is taken from the object's address, cut to the width of UINT; it is no fixed
    // number by which to look the window up.
    const auto nId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(this));
    return CWnd::CreateEx(0, u"ZovReportGraphWin", GetName().GetString(), style, r, pParent, nId) != FALSE;
}

CRect CReportGraphWin::PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area)
{
    (void)area;
    if (pDC == nullptr || !HasPiece(nPage))
        return CRect();
    // The layout is made again with the printer's dc, because text sizes, and with them the plot's
    // edges, are in the units of the device that draws.
    Layout(*pDC, GetPieceRect(nPage));
    DrawGraph(*pDC);
    return GetPrinterRect(pDC);
}

void CReportGraphWin::WriteText(CWideTextStream& stream)
{
    CReportGraphData* pGraph = GetGraph();
    if (pGraph == nullptr)
        return;
    stream.Write(pGraph->GetTitleItem().GetText().ToU16String());
    stream.Write(u"\n");
    stream.Write(pGraph->GetSubTitleItem().GetText().ToU16String());
    stream.Write(u"\n\n");
    // m_curves holds drawers for visible curves only, so hidden curves are left out of the text.
    for (const auto& curve : m_curves) {
        curve->WriteText(stream);
        stream.Write(u"\n");
    }
    if (m_pSurface) {
        m_pSurface->WriteText(stream);
        stream.Write(u"\n");
    }
}

void CReportGraphWin::TakeFocus()
{
    CReportDataItemViewBase::TakeFocus();
    if (GetSafeHwnd() != nullptr && CWnd::GetFocus() != this)
        SetFocus();
}

// Hook for windows that draw more than the graph's own data. Returning true makes lo and hi a
// found range that SetDataRanges goes on to widen; returning false leaves defaults that the first
// data replaces.
bool CReportGraphWin::GetExtraDataRange(CGraphAxisDrawer& axis, double& lo, double& hi)
{
    (void)axis;
    (void)lo;
    (void)hi;
    return false;
}

// ---------------------------------------------------------------------------
// Drawers.

void CReportGraphWin::ClearDrawers()
{
    // Users go before what they use: the legend was built over the curves, and the curves,
    // overlays and surface were built with pointers to axis drawers, so the axes go last.
    m_pLegend.reset();
    m_pTitle.reset();
    m_pSurface.reset();
    m_overlays.clear();
    m_curves.clear();
    m_axes.clear();
    // This pointer is borrowed from m_axes, which owns the drawer, and would dangle now.
    m_pDepthAxis = nullptr;
}

// Finds the drawer of an axis or makes it on first demand, so all curves on one axis share a
// single drawer and scale, and an axis nobody asks for gets none. The pointer stays good while
// m_axes grows, as the vector moves only the owning pointers. Null when the graph has no axis of
// that id.
CGraphAxisDrawer* CReportGraphWin::GetAxisDrawer(std::int32_t nId)
{
    for (const auto& axis : m_axes)
        if (axis->GetAxis().GetId() == nId)
            return axis.get();
    CReportGraphData* pGraph = GetGraph();
    CRSGraphAxisData* pAxis = pGraph != nullptr ? pGraph->GetAxis(nId) : nullptr;
    if (pAxis == nullptr)
        return nullptr;
    m_axes.push_back(std::make_unique<CGraphAxisDrawer>(*pAxis));
    return m_axes.back().get();
}

// Replaces every drawer, so pointers taken from m_axes or m_curves before the call dangle after
// it. The new drawers have data ranges but no positions until Layout has run.
void CReportGraphWin::RebuildDrawers()
{
    ClearDrawers();
    CReportGraphData* pGraph = GetGraph();
    if (pGraph == nullptr)
        return;
    for (const auto& curve : pGraph->GetCurves()) {
        if (!curve->IsVisible())
            continue;
        CGraphAxisDrawer* pX = GetAxisDrawer(curve->GetSlot(CRSGraphCurveData::kXSlot).axisId);
        CGraphAxisDrawer* pY = GetAxisDrawer(curve->GetSlot(CRSGraphCurveData::kYSlot).axisId);
        m_curves.push_back(std::make_unique<CGraphCurveDrawer>(*curve, pX, pY));
    }
    // A surface is drawn from two value columns up. With fewer, m_pDepthAxis stays null, and
    // Layout and DrawGraph treat the graph as flat.
    if (const CRSGraphSurfaceData* pSurface = pGraph->GetSurface();
        pSurface != nullptr && pSurface->GetValueColumnIds().size() > 1) {
        CGraphAxisDrawer* pX = GetAxisDrawer(pSurface->GetXAxisId());
        CGraphAxisDrawer* pValue = GetAxisDrawer(pSurface->GetValueAxisId());
        m_pDepthAxis = GetAxisDrawer(pSurface->GetDepthAxisId());
        m_pSurface = std::make_unique<CGraphSurfaceDrawer>(*pSurface, pX, pValue, m_pDepthAxis);
    }
    for (std::size_t i = 0; i < pGraph->GetOverlayCount(); ++i) {
        const CRSGraphOverlayData* pOverlay = pGraph->GetOverlay(i);
        if (pOverlay == nullptr || !pOverlay->IsVisible())
            continue;
        CGraphAxisDrawer* pX = GetAxisDrawer(pOverlay->GetXAxisId());
        CGraphAxisDrawer* pY = GetAxisDrawer(pOverlay->GetYAxisId());
        m_overlays.push_back(std::make_unique<CGraphOverlayDrawer>(*pOverlay, pX, pY));
    }
    // Title and legend drawers exist whenever there is a graph, so Layout and DrawGraph take a
    // null one as the sign that nothing has been built.
    m_pTitle = std::make_unique<CGraphTitleDrawer>(pGraph->GetTitleItem(), pGraph->GetSubTitleItem());
    m_pLegend = std::make_unique<CGraphLegendDrawer>(pGraph->GetLegend(), m_curves);
    SetDataRanges();
}

// Merges the extent of one slot over a curve and its chain of sub-curves. For the y slot only
// points inside the x axis's window count, so an automatic y axis fits what a zoomed x axis shows.
// Returns false, with lo and hi untouched, when no curve of the chain has a usable value.
bool CReportGraphWin::GetCurveExtent(const CRSGraphCurveData& head, int nSlot, double& lo, double& hi) const
{
    bool bFound = false;
    for (const CRSGraphCurveData* pCurve = &head; pCurve != nullptr; pCurve = pCurve->GetSubCurve()) {
        const auto& slot = pCurve->GetSlot(nSlot);
        if (slot.present == 0)
            continue;
        const CDataSetColumn* pColumn = slot.pColumn;
        const CDataSetColumn* pX = pCurve->GetXDataSet();
        double a = 0;
        double b = 0;
        if (nSlot == CRSGraphCurveData::kYSlot && pX != nullptr && pX->IsNumeric() && pX->GetCount() > 0 &&
            pColumn != nullptr && pColumn->IsNumeric()) {
            // Only the points inside the x axis's current window count.
            double xlo = 0;
            double xhi = 0;
            if (!ColumnRange(pX, xlo, xhi))
                continue;
            const CRSGraphAxisData* pAxis = nullptr;
            if (const auto* pGraph = GetGraph())
                pAxis = pGraph->GetAxis(pCurve->GetSlot(CRSGraphCurveData::kXSlot).axisId);
            if (pAxis != nullptr) {
                // An automatic end follows the data and a fixed end follows the axis: with x data
                // from 0 to 100, a fixed minimum of 20 and an automatic maximum, the window is 20
                // to 100.
                double wa = pAxis->IsAutoMinimum() ? xlo : pAxis->GetMinimum();
                double wb = pAxis->IsAutoMaximum() ? xhi : pAxis->GetMaximum();
                // The axis may hold its minimum above its maximum; 80 and 20 become the window 20
                // to 80, without which no point would pass the test below.
                xlo = std::min(wa, wb);
                xhi = std::max(wa, wb);
            }
            bool bAny = false;
            // The two columns may differ in length; only rows that have both an x and a y count.
            const std::size_t n = std::min(pX->GetCount(), pColumn->GetCount());
            for (std::size_t i = 0; i < n; ++i) {
                const double x = pX->GetValue(i);
                const double y = pColumn->GetValue(i);
                // The test is written as a negation so that a NaN x fails it too, every comparison
                // with NaN being false. A y that is infinite or NaN would spoil the minimum and
                // maximum.
                if (!(x >= xlo && x <= xhi) || !std::isfinite(y))
                    continue;
                Merge(bAny, a, b, y, y);
            }
            // With no point in the window a and b are still zero, and merging them would pull the
            // range to 0.
            if (!bAny)
                continue;
        } else if (!ColumnRange(pColumn, a, b)) {
            continue;
        }
        Merge(bFound, lo, hi, a, b);
    }
    return bFound;
}

void CReportGraphWin::SetDataRanges()
{
    // Needs a graph. RebuildDrawers, which calls this, has already returned when there is none.
    CReportGraphData* pGraph = GetGraph();
    for (const auto& pDrawer : m_axes) {
        CGraphAxisDrawer& axis = *pDrawer;
        const std::int32_t nId = axis.GetAxis().GetId();
        double hi = 1.0;
        // An axis without data falls back to 0..1; a logarithmic one starts at 1, since zero has
        // no logarithm.
        double lo = axis.IsLogarithmic() ? 1.0 : 0.0;
        bool bFound = GetExtraDataRange(axis, lo, hi);
        // This goes over the graph's curves and not over m_curves, so hidden curves count too and
        // hiding one does not shrink an axis that is still in use.
        for (const auto& curve : pGraph->GetCurves())
            for (int slot : {0, 1, 2, 4}) {
                const auto& s = curve->GetSlot(slot);
                if (s.present == 0 || s.axisId != nId)
                    continue;
                double a = 0;
                double b = 0;
                if (GetCurveExtent(*curve, slot, a, b))
                    Merge(bFound, lo, hi, a, b);
            }
        if (const CRSGraphSurfaceData* pSurface = pGraph->GetSurface()) {
            double a = 0;
            double b = 0;
            if (pSurface->GetXAxisId() == nId && ColumnRange(pSurface->GetXColumn(), a, b))
                Merge(bFound, lo, hi, a, b);
            if (pSurface->GetValueAxisId() == nId)
                for (const CDataSetColumn* pColumn : pSurface->GetValueColumns())
                    if (ColumnRange(pColumn, a, b))
                        Merge(bFound, lo, hi, a, b);
            if (pSurface->GetDepthAxisId() == nId) {
                // The depth range is set and not merged, so it replaces what the curves gave.
                // Without a usable depth column the value columns are numbered instead: four
                // columns give 1 to 4.
                if (ColumnRange(pSurface->GetDepthColumn(), a, b)) {
                    lo = a;
                    hi = b;
                } else {
                    lo = 1;
                    hi = static_cast<double>(pSurface->GetValueColumnIds().size());
                }
                bFound = true;
            }
        }
        for (std::size_t i = 0; i < pGraph->GetOverlayCount(); ++i) {
            const CRSGraphOverlayData* pOverlay = pGraph->GetOverlay(i);
            if (pOverlay == nullptr || !pOverlay->IsVisible() ||
                pOverlay->GetKind() != CRSGraphOverlayData::kFunctionLine || pOverlay->GetYAxisId() != nId)
                continue;
            const BoundedPolynomial& poly = pOverlay->GetFunction();
            // Only a constant function widens its y axis, because it has one value whatever x is:
            // a line at 7 over data from 0 to 5 makes the range 0 to 7. A sloping or curved
            // function is left to run out of the plot.
            if (poly.MaxExponent() < 2 && poly.CoefficientOf(1) == 0) {
                const double c = poly.CoefficientOf(0);
                Merge(bFound, lo, hi, c, c);
            }
        }
        if (!m_bKeepDataRanges)
            axis.SetDataRange(lo, hi);
    }
}

// ---------------------------------------------------------------------------
// Layout and drawing.

void CReportGraphWin::Layout(CDC& dc, const CRect& rect)
{
    if (!m_pTitle || !m_pLegend)
        return;
    const int placement = m_pLegend->GetLegend().GetPlacement();
    // The margins depend on the axis labels, and the labels on the plot size that the margins
    // leave, so measuring and placing is repeated to let the two settle. The axes are told which
    // pass is the last.
    for (int pass = 0; pass < 3; ++pass) {
        m_pTitle->Measure(dc);
        for (const auto& axis : m_axes) {
            bool a = false;
            bool b = false;
            axis->Measure(dc, rect.Width(), rect.Height(), a, b);
        }
        {
            CSelectedReportFont font;
            // MeasureLegendEntry is given only the dc, so the legend's font has to be selected
            // first for the entries to be measured in it.
            font.SelectInto(m_pLegend->GetLegend().GetFont(), &dc);
            for (const auto& curve : m_curves)
                curve->MeasureLegendEntry(dc);
            font.Restore(&dc);
        }
        int L = 0;
        int R = 0;
        int B = 0;
        int T = 0;
        // L, R, B and T collect the widths of the four margins; axes on the same side add up.
        for (const auto& axis : m_axes) {
            const int margin = AxisMargin(*axis);
            switch (axis->GetKind()) {
            case CRSGraphAxisData::kBottom: B += margin; break;
            case CRSGraphAxisData::kTop: T += margin; break;
            case CRSGraphAxisData::kLeft: L += margin; break;
            case CRSGraphAxisData::kRight: R += margin; break;
            default: break;
            }
        }
        // End labels may stick out past the ends of their axis. They share the room of the axes
        // standing there, so the larger value wins: with L at 30, an overhang of 12 changes
        // nothing and one of 40 makes it 40.
        for (const auto& axis : m_axes) {
            if (axis->IsDepth())
                continue;
            if (axis->IsHorizontal()) {
                L = std::max(L, axis->GetOverhang(0));
                R = std::max(R, axis->GetOverhang(1));
            } else {
                B = std::max(B, axis->GetOverhang(0));
                T = std::max(T, axis->GetOverhang(1));
            }
        }
        T += m_pTitle->GetBlockHeight();
        // The depth projection needs room above and to the right of the plot, and the depth axis
        // has its own labels on the right.
        if (m_pDepthAxis != nullptr) {
            T += m_pDepthAxis->GetDepthProjectionY();
            R += m_pDepthAxis->GetDepthProjectionX() + AxisMargin(*m_pDepthAxis);
        }
        {
            CSelectedReportFont font;
            font.SelectInto(m_pLegend->GetLegend().GetFont(), &dc);
            // The legend is measured after the other margins because it may fill only what they
            // leave: in a rectangle 400 high with T at 40 and B at 60 it is offered a height of
            // 300.
            m_pLegend->Measure(dc, rect.Height() - T - B, rect.Width() - L - R);
            font.Restore(&dc);
        }
        // The placement number picks the margin that grows: 3 left, 4 right, 1 and 2 top, 5
        // bottom. With another value the legend takes no room.
        switch (placement) {
        case 3: L += m_pLegend->GetWidth(); break;
        case 4: R += m_pLegend->GetWidth(); break;
        case 1:
        case 2: T += m_pLegend->GetHeight(); break;
        case 5: B += m_pLegend->GetHeight(); break;
        default: break;
        }
        // The margins become edges here. Pixel rows grow downwards, so m_nBottom is normally the
        // larger of the two.
        m_nLeft = rect.left + L;
        m_nBottom = rect.bottom - B;
        m_nRight = rect.right - R;
        m_nTop = rect.top + T;
        m_pTitle->SetPlotRect(m_nLeft, m_nBottom, m_nRight, m_nTop);
        for (const auto& curve : m_curves)
            curve->SetClipRect(m_nLeft, m_nBottom, m_nRight, m_nTop);
        for (const auto& overlay : m_overlays)
            overlay->SetClipRect(m_nLeft, m_nBottom, m_nRight, m_nTop);
        for (const auto& axis : m_axes)
            axis->SetPlotRect(m_nLeft, m_nBottom, m_nRight, m_nTop, pass == 2);
        if (m_pSurface)
            m_pSurface->SetPlotRect(m_nLeft, m_nBottom, m_nRight, m_nTop);
    }
    // Distance from each plot edge that is already taken, indexed by axis kind. Two left axes with
    // margins of 40 and 50 stand at offsets 0 and 40, and the running value ends at 90. Depth axes
    // are skipped below, as they have no side and no entry in this array.
    int offset[4] = {0, 0, 0, 0};
    if (m_pDepthAxis != nullptr) {
        // Axes at the top and the right start beyond the depth projection, so that they stand
        // clear of it.
        offset[CRSGraphAxisData::kTop] = m_pDepthAxis->GetDepthProjectionY();
        offset[CRSGraphAxisData::kRight] = m_pDepthAxis->GetDepthProjectionX() + AxisMargin(*m_pDepthAxis);
    }
    for (const auto& axis : m_axes) {
        if (axis->IsDepth())
            continue;
        int& running = offset[axis->GetKind()];
        axis->SetAxisOffset(running);
        running += AxisMargin(*axis);
    }
    int& left = offset[CRSGraphAxisData::kLeft];
    int& right = offset[CRSGraphAxisData::kRight];
    int& top = offset[CRSGraphAxisData::kTop];
    int& bottom = offset[CRSGraphAxisData::kBottom];
    switch (placement) {
    case 3:
        // The width goes in first, so that the x below is the legend's left edge: 90 taken by axes
        // and a legend 80 wide put it 170 to the left of the plot.
        left += m_pLegend->GetWidth();
        m_nLegendX = m_nLeft - left;
        m_nLegendY = m_nTop;
        break;
    case 4:
        right += m_pLegend->GetWidth();
        m_nLegendX = m_nRight + right;
        m_nLegendY = m_nTop;
        break;
    case 1:
    case 2:
        m_nLegendX = m_nLeft;
        m_nLegendY = m_nTop - top;
        top += m_pLegend->GetHeight();
        break;
    case 5:
        // Centred between the outermost edges, axes included: with the plot from 60 to 360,
        // offsets of 50 and 20 and a width of 90, x is (10 + 380 - 90) / 2 = 150.
        m_nLegendX = (m_nLeft - left + m_nRight + right - m_pLegend->GetWidth()) / 2;
        m_nLegendY = m_nBottom + bottom;
        bottom += m_pLegend->GetHeight();
        break;
    default: break;
    }
    // Room taken above the plot by projection, axes and legend; DrawGraph hands it to the title
    // drawer.
    m_nTopExtent = top;
}

void CReportGraphWin::LayoutWindow()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    Layout(dc, CRect(0, 0, m_nLastWidth, m_nLastHeight));
}

void CReportGraphWin::Relayout()
{
    LayoutWindow();
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

int CReportGraphWin::ChooseIdentifyShape(const CGraphCurveDrawer& drawer) const
{
    // A curve whose marker is 9 gets 9 without a search. Any other gets the first shape from 0 to
    // 9 that no other curve shows, either as its own marker or as an identification marker given
    // earlier in the same drawing. If a third curve draws marker 0, two line-only curves get 1 and
    // then 2. When all ten are taken the answer is 0.
    if (drawer.GetCurve().GetMarker() == 9)
        return 9;
    for (int shape = 0; shape <= 9; ++shape) {
        bool bUsed = false;
        for (const auto& other : m_curves) {
            if (other.get() == &drawer)
                continue;
            const int mode = other->GetCurve().GetDrawMode();
            if ((mode == 2 || mode == 3) && other->GetCurve().GetMarker() == shape)
                bUsed = true;
            if (mode == 1 && other->GetIdentifyMarkers() && other->GetIdentifyShape() == shape)
                bUsed = true;
        }
        if (!bUsed)
            return shape;
    }
    return 0;
}

void CReportGraphWin::SetMessage(const CStr& message)
{
    // Setting the same text again must not cost the user the cursors or a running band.
    if (message == m_strMessage)
        return;
    m_strMessage = message;
    // OnPaint lays the overlay over a message as well, so cursors and band have to go or they
    // would be inverted across the text.
    HideDataCursors();
    m_bBand = false;
    // The message is only painted, so assistive tools learn of it through the description.
    SetAccessibleDescription(m_strMessage.ToU16String());
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CReportGraphWin::DrawMessage(CDC& dc)
{
    CReportGraphData* pGraph = GetGraph();
    CSelectedReportFont font;
    if (pGraph != nullptr)
        font.SelectInto(pGraph->GetSubTitleItem().GetFont(), &dc);
    // Wrapped to the plot's width, in the middle of the plot.
    const CRect plot(std::min(m_nLeft, m_nRight), std::min(m_nTop, m_nBottom), std::max(m_nLeft, m_nRight),
                     std::max(m_nTop, m_nBottom));
    const std::u16string text = m_strMessage.ToU16String();
    // DT_NOPREFIX keeps an ampersand in the message as it is; otherwise it would vanish and
    // underline the next letter.
    constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    // DT_CALCRECT draws nothing but changes the rectangle it is given, hence a copy.
    CRect measured = plot;
    const int nHeight = dc.DrawText(text, &measured, kFormat | DT_CALCRECT);
    CRect area = plot;
    // A text 60 high in a plot 200 high starts 70 below the top; one taller than the plot starts
    // at the top edge.
    area.top = plot.top + std::max(0, (plot.Height() - nHeight) / 2);
    dc.DrawText(text, &area, kFormat);
    if (font.IsSelected())
        font.Restore(&dc);
}

void CReportGraphWin::DrawGraph(CDC& dc)
{
    if (!m_pTitle || !m_pLegend)
        return;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    if (ShowsMessage()) {
        m_pTitle->Draw(dc, m_nTopExtent);
        DrawMessage(dc);
        dc.SetBkMode(oldMode);
        return;
    }
    // Painting runs from back to front: axes and grid lie under the curves, while legend and frame
    // go on last and cover the curves' ends at the plot's edge.
    for (const auto& axis : m_axes) {
        axis->DrawAxis(dc);
        axis->DrawGrid(dc);
    }
    m_pTitle->Draw(dc, m_nTopExtent);
    CurveDefaults defaults;
    GetCurveDefaults(defaults);
    // The graph item keeps no frame colour of its own: the frame is black.
    const COLORREF frameColour = RGB(0, 0, 0);
    CPen framePen(PS_SOLID, defaults.frameWidth, frameColour);
    int dx0 = 0;
    int dy0 = 0;
    int dx1 = 0;
    int dy1 = 0;
    if (m_pDepthAxis != nullptr) {
        // The depth offsets are asked for on the axis's own scale, so a logarithmic axis from 1 to
        // 1000 passes 0 and 3. The minimum places the back face and the maximum the front face.
        const bool bLog = m_pDepthAxis->IsLogarithmic();
        const double a = bLog ? std::log10(m_pDepthAxis->GetMinimum()) : m_pDepthAxis->GetMinimum();
        const double b = bLog ? std::log10(m_pDepthAxis->GetMaximum()) : m_pDepthAxis->GetMaximum();
        dx0 = m_pDepthAxis->DepthOffsetX(a);
        dy0 = m_pDepthAxis->DepthOffsetY(a);
        dx1 = m_pDepthAxis->DepthOffsetX(b);
        dy1 = m_pDepthAxis->DepthOffsetY(b);
        CPen* pOld = dc.SelectObject(&framePen);
        const POINT back[5] = {{m_nLeft + dx0, m_nBottom + dy0},
                               {m_nLeft + dx0, m_nTop + dy0},
                               {m_nRight + dx0, m_nTop + dy0},
                               {m_nRight + dx0, m_nBottom + dy0},
                               {m_nLeft + dx0, m_nBottom + dy0}};
        // The back face and the two left edges are drawn before the curves and so lie behind them;
        // the front face and the right edges follow after the curves.
        dc.Polyline(back, 5);
        dc.MoveTo(m_nLeft + dx0, m_nTop + dy0);
        dc.LineTo(m_nLeft + dx1, m_nTop + dy1);
        dc.MoveTo(m_nLeft + dx0, m_nBottom + dy0);
        dc.LineTo(m_nLeft + dx1, m_nBottom + dy1);
        dc.SelectObject(pOld);
    }
    // Grey-scale printers tell line-only curves apart by identification
    // markers.
    const bool bMono = dc.GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER && dc.GetDeviceCaps(NUMCOLORS) >= 0 &&
                       dc.GetDeviceCaps(NUMCOLORS) <= 2;
    int nLineOnly = 0;
    for (const auto& curve : m_curves)
        if (curve->GetCurve().GetDrawMode() == CRSGraphCurveData::kLine)
            ++nLineOnly;
    // Marks left from an earlier drawing are cleared first, or ChooseIdentifyShape would count
    // their shapes as taken and they would also show up on the screen after printing.
    for (const auto& curve : m_curves)
        curve->SetIdentifyMarkers(false, 0);
    for (const auto& curve : m_curves) {
        // A single line-only curve has nothing to be confused with, so marks appear from two such
        // curves on.
        if (bMono && nLineOnly > 1 && curve->GetCurve().GetDrawMode() == CRSGraphCurveData::kLine)
            curve->SetIdentifyMarkers(true, ChooseIdentifyShape(*curve));
        curve->Draw(dc);
    }
    for (const auto& overlay : m_overlays)
        overlay->Draw(dc);
    if (m_pSurface)
        m_pSurface->Draw(dc);
    m_pLegend->Draw(dc, m_nLegendX, m_nLegendY);
    CPen* pOld = dc.SelectObject(&framePen);
    if (m_pDepthAxis != nullptr) {
        const POINT front[5] = {{m_nLeft + dx1, m_nBottom + dy1},
                                {m_nLeft + dx1, m_nTop + dy1},
                                {m_nRight + dx1, m_nTop + dy1},
                                {m_nRight + dx1, m_nBottom + dy1},
                                {m_nLeft + dx1, m_nBottom + dy1}};
        dc.Polyline(front, 5);
        dc.MoveTo(m_nRight + dx0, m_nTop + dy0);
        dc.LineTo(m_nRight + dx1, m_nTop + dy1);
        dc.MoveTo(m_nRight + dx0, m_nBottom + dy0);
        dc.LineTo(m_nRight + dx1, m_nBottom + dy1);
    } else {
        const POINT frame[5] = {
            {m_nLeft, m_nBottom}, {m_nLeft, m_nTop}, {m_nRight, m_nTop}, {m_nRight, m_nBottom}, {m_nLeft, m_nBottom}};
        dc.Polyline(frame, 5);
    }
    // framePen is deleted when the function returns, and a pen must not be selected in a dc at
    // that moment.
    dc.SelectObject(pOld);
    dc.SetBkMode(oldMode);
}

void CReportGraphWin::InvertOverlay(CDC& dc)
{
    // Flipping the colour bits keeps a line visible on any background: white turns black and black
    // turns white. A second flip restores the pixel, so the lines below are arranged not to cross
    // their own pixels.
    auto invert = [&](int x, int y) { dc.SetPixel(x, y, dc.GetPixel(x, y) ^ 0x00FFFFFF); };
    auto hline = [&](int x0, int x1, int y) {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            invert(x, y);
    };
    auto vline = [&](int x, int y0, int y1) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            invert(x, y);
    };
    for (const SCursor& c : m_cursor)
        if (c.bShown) {
            hline(m_nLeft, m_nRight, c.y);
            // The vertical line leaves out row c.y, which the horizontal line has inverted
            // already.
            vline(c.x, m_nTop, c.y - 1);
            vline(c.x, c.y + 1, m_nBottom);
        }
    if (m_bBand) {
        const int l = std::min(m_bandAnchor.x, m_bandCurrent.x);
        const int r = std::max(m_bandAnchor.x, m_bandCurrent.x);
        const int t = std::min(m_bandAnchor.y, m_bandCurrent.y);
        const int b = std::max(m_bandAnchor.y, m_bandCurrent.y);
        // The horizontal sides own the corners. A band from (10, 5) to (20, 8) inverts rows 5 and
        // 8 in full, then columns 10 and 20 in rows 6 and 7 only. A band one row high or one
        // column wide draws that side once, as a second time would wipe it out.
        hline(l, r, t);
        if (b != t)
            hline(l, r, b);
        if (b - t > 1) {
            vline(l, t + 1, b - 1);
            if (r != l)
                vline(r, t + 1, b - 1);
        }
    }
}

void CReportGraphWin::OnPaint()
{
    CPaintDC dc(this);
    // A window without size still asks for a bitmap of one pixel and not for an empty one.
    const int nWidth = std::max(1, m_nLastWidth);
    const int nHeight = std::max(1, m_nLastHeight);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, nWidth, nHeight);
    CBitmap* pOld = memory.SelectObject(&bitmap);
    memory.FillSolidRect(CRect(0, 0, nWidth, nHeight), RGB(255, 255, 255));
    // Everything is drawn in memory and copied once, which avoids flicker. The overlay comes
    // second because it reads back the pixels it inverts.
    DrawGraph(memory);
    InvertOverlay(memory);
    dc.BitBlt(0, 0, nWidth, nHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOld);
}

BOOL CReportGraphWin::OnEraseBkgnd(CDC* pDC)
{
    (void)pDC;
    // OnPaint covers the whole client area, so Windows is told that the background is done;
    // erasing it would only flicker.
    return TRUE;
}

void CReportGraphWin::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A repeated size would drop the cursors and lay out again for nothing.
    if (cx == m_nLastWidth && cy == m_nLastHeight)
        return;
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    // Cursor positions are pixels of the old layout and would point at other values in the new
    // one.
    HideDataCursors();
    Relayout();
}

// ---------------------------------------------------------------------------
// Cursors, band and zoom.

void CReportGraphWin::ShowDataCursor(int nIndex, bool bShow, int x, int y)
{
    if (nIndex < 0 || nIndex > 1)
        return;
    // A position outside the plot hides the cursor instead of showing it.
    if (x < m_nLeft || x > m_nRight || y > m_nBottom || y < m_nTop)
        bShow = false;
    SCursor& c = m_cursor[nIndex];
    // Hiding a hidden cursor does nothing, so HideDataCursors can be called freely without causing
    // a repaint.
    if (!c.bShown && !bShow)
        return;
    for (const auto& axis : m_axes)
        if (!axis->IsDepth())
            axis->ShowReadout(GetSafeHwnd() != nullptr ? this : nullptr, nIndex, bShow, x, y);
    c.x = x;
    c.y = y;
    c.bShown = bShow;
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CReportGraphWin::HideDataCursors()
{
    ShowDataCursor(0, false, 0, 0);
    ShowDataCursor(1, false, 0, 0);
}

void CReportGraphWin::ZoomToBand()
{
    for (const auto& axis : m_axes) {
        const int kind = axis->GetKind();
        // Kinds beyond kRight run into the depth and have no screen direction that a band could
        // cut.
        if (kind > CRSGraphAxisData::kRight)
            continue;
        const bool bHorz = kind <= CRSGraphAxisData::kTop;
        double lo = axis->FromPixel(bHorz ? m_bandAnchor.x : m_bandAnchor.y);
        double hi = axis->FromPixel(bHorz ? m_bandCurrent.x : m_bandCurrent.y);
        // The band may be dragged in any direction, and rows grow downwards. On a left axis with 0
        // at row 300 and 100 at row 100, a drag from row 150 to 250 gives 75 and 25, swapped to
        // 25..75.
        if (lo > hi)
            std::swap(lo, hi);
        axis->GetAxis().SetAutoScale(false, false);
        axis->GetAxis().SetRange(lo, hi);
    }
    HideDataCursors();
    Relayout();
}

void CReportGraphWin::Unzoom()
{
    for (const auto& axis : m_axes)
        axis->GetAxis().RestoreView();
    HideDataCursors();
    // The rebuild computes the data ranges again; the y extents depend on the x window that has
    // just changed.
    RebuildDrawers();
    Relayout();
}

void CReportGraphWin::AutoScale()
{
    // Depth axes keep their range; only the axes at the four sides go back to automatic.
    for (const auto& axis : m_axes)
        if (axis->GetKind() <= CRSGraphAxisData::kRight)
            axis->GetAxis().SetAutoScale(true, true);
    HideDataCursors();
    RebuildDrawers();
    Relayout();
}

void CReportGraphWin::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    // A message has no scale to zoom or to read with a cursor.
    if (!IsInteractive() || ShowsMessage())
        return;
    // Capture makes the release arrive here even outside the window. It and the deferral are both
    // ended in OnLButtonUp, so an early return added between here and there must not skip that.
    SetDeferChanges(true);
    platform::SetCapture(this);
    // With Shift or Ctrl held, or outside the plot, no band starts; OnLButtonUp then decides what
    // the click does.
    if ((flags & (MK_SHIFT | MK_CONTROL)) != 0 || !InPlot(point.x, point.y))
        return;
    m_bBand = true;
    m_bandAnchor = point;
    m_bandCurrent = point;
    Invalidate(FALSE);
}

void CReportGraphWin::OnMouseMove(UINT flags, CPoint point)
{
    CWnd::OnMouseMove(flags, point);
    if (!IsInteractive())
        return;
    if (m_bBand) {
        // Capture also delivers moves from outside the plot, so the corner is held at the plot's
        // edge and a zoom cannot reach past the axes.
        m_bandCurrent.x = std::clamp(static_cast<int>(point.x), m_nLeft, m_nRight);
        m_bandCurrent.y = std::clamp(static_cast<int>(point.y), m_nTop, m_nBottom);
        Invalidate(FALSE);
    }
    CWnd* pFocus = CWnd::GetFocus();
    if (pFocus != nullptr && (pFocus == this || IsChild(pFocus)))
        platform::SetCursor(platform::LoadCursor(IDC_ARROW));
}

void CReportGraphWin::OnLButtonUp(UINT flags, CPoint point)
{
    CWnd::OnLButtonUp(flags, point);
    if (!IsInteractive())
        return;
    // A message may have been set while the button was down. The band is dropped, but capture and
    // deferral still have to end below.
    if (ShowsMessage()) {
        m_bBand = false;
    } else if ((flags & (MK_SHIFT | MK_CONTROL)) != 0) {
        // Shift alone sets the second cursor; Ctrl, with or without Shift, does nothing here.
        if ((flags & MK_SHIFT) != 0 && (flags & MK_CONTROL) == 0)
            ShowDataCursor(1, true, point.x, point.y);
    } else if (m_bBand) {
        m_bBand = false;
        Invalidate(FALSE);
        // A band smaller than kMinBand in either direction counts as a click: the first cursor
        // goes to its end and the second one is hidden.
        if (std::abs(m_bandCurrent.y - m_bandAnchor.y) < kMinBand ||
            std::abs(m_bandCurrent.x - m_bandAnchor.x) < kMinBand) {
            ShowDataCursor(0, true, m_bandCurrent.x, m_bandCurrent.y);
            ShowDataCursor(1, false, 0, 0);
        } else {
            ZoomToBand();
        }
    } else {
        // Without a band and without Shift or Ctrl, the press began outside the plot or with a key
        // held that has since been let go.
        HideDataCursors();
    }
    platform::ReleaseCapture();
    // Deferral ends last, once the band and the cursors are finished with the present drawers.
    SetDeferChanges(false);
}

void CReportGraphWin::OnRButtonUp(UINT flags, CPoint point)
{
    CWnd::OnRButtonUp(flags, point);
    if (IsInteractive())
        OnContextClick(point.x, point.y);
}

void CReportGraphWin::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CWnd::OnKeyDown(key, repeat, flags);
    // Shift+F9 opens the menu from the keyboard, at the window's corner. GetKeyState is negative
    // while the key is down.
    if (IsInteractive() && key == kKeyF9 && GetKeyState(VK_SHIFT) < 0)
        ShowContextMenu(CPoint(0, 0));
}

void CReportGraphWin::OnContextClick(int x, int y)
{
    ShowContextMenu(CPoint(x, y));
}

// ---------------------------------------------------------------------------
// Context menu and commands.

std::vector<CGraphAxisDrawer*> CReportGraphWin::MenuAxes() const
{
    // The order, left and right, then bottom and top, then depth, must match FillContextMenu: its
    // command ids are kCmdEditAxis plus an index into this list.
    std::vector<CGraphAxisDrawer*> axes;
    for (const auto& axis : m_axes)
        if (axis->GetKind() == CRSGraphAxisData::kLeft || axis->GetKind() == CRSGraphAxisData::kRight)
            axes.push_back(axis.get());
    for (const auto& axis : m_axes)
        if (axis->GetKind() == CRSGraphAxisData::kBottom || axis->GetKind() == CRSGraphAxisData::kTop)
            axes.push_back(axis.get());
    if (m_pDepthAxis != nullptr)
        axes.push_back(m_pDepthAxis);
    return axes;
}

// b is the number of entries that the contexts put ahead of the graph's own, so every fixed
// position in the popup is shifted by it.
void CReportGraphWin::FillContextMenu(CMenu& popup, int b)
{
    CReportGraphData* pGraph = GetGraph();
    CMenu* pShowHide = popup.GetSubMenu(b + 3);
    CMenu* pCurves = popup.GetSubMenu(b + 5);
    if (pGraph != nullptr && pShowHide != nullptr && pCurves != nullptr) {
        // k numbers the visible curves and j the hidden ones. With A visible, B hidden and C
        // visible, A and C get indices 0 and 1 for editing and hiding, and B gets 0 for showing.
        // ShowHideCurve counts in the same way, so a change to either needs the other.
        UINT k = 0;
        UINT j = 0;
        for (const auto& curve : pGraph->GetCurves()) {
            if (curve->IsEmpty(true))
                continue;
            const CStr& caption = curve->GetCaption();
            if (curve->IsVisible()) {
                // Each command range has room for kMaxListed ids; a further entry would run out of
                // the range RunCommand accepts.
                if (k >= kMaxListed)
                    continue;
                pCurves->AppendMenu(MF_STRING, kCmdEditCurve + k, caption.GetString());
                pShowHide->AppendMenu(MF_STRING | MF_CHECKED, kCmdHideCurve + k, caption.GetString());
                ++k;
            } else {
                if (j >= kMaxListed)
                    continue;
                pShowHide->AppendMenu(MF_STRING, kCmdShowCurve + j, caption.GetString());
                ++j;
            }
        }
    }
    for (const auto& axis : m_axes)
        if (axis->IsDepth()) {
            popup.EnableMenuItem(static_cast<UINT>(b + 7), MF_BYPOSITION | MF_GRAYED);
            break;
        }
    CMenu* pAxes = popup.GetSubMenu(b + 6);
    if (pAxes == nullptr)
        return;
    UINT i = 0;
    for (const auto& axis : m_axes)
        if (axis->GetKind() == CRSGraphAxisData::kLeft || axis->GetKind() == CRSGraphAxisData::kRight) {
            pAxes->InsertMenu(i, MF_BYPOSITION | MF_STRING, kCmdEditAxis + i, axis->GetAxis().GetCaption().GetString());
            ++i;
        }
    for (const auto& axis : m_axes)
        if (axis->GetKind() == CRSGraphAxisData::kBottom || axis->GetKind() == CRSGraphAxisData::kTop) {
            // From here on position and id differ by one, which leaves the submenu entry after the
            // left and right axes in its place. After two of those, the first bottom axis goes to
            // position 3 with the id kCmdEditAxis + 2.
            pAxes->InsertMenu(i + 1, MF_BYPOSITION | MF_STRING, kCmdEditAxis + i,
                              axis->GetAxis().GetCaption().GetString());
            ++i;
        }
    if (m_pDepthAxis != nullptr) {
        pAxes->InsertMenu(i + 1, MF_BYPOSITION | MF_SEPARATOR);
        pAxes->InsertMenu(i + 2, MF_BYPOSITION | MF_STRING, kCmdEditAxis + i,
                          m_pDepthAxis->GetAxis().GetCaption().GetString());
        ++i;
    }
    // Without axes the submenu gives way to a greyed entry at the same position, so the entries
    // after it do not move.
    if (i == 0) {
        popup.DeleteMenu(static_cast<UINT>(b + 6), MF_BYPOSITION);
        popup.InsertMenu(static_cast<UINT>(b + 6), MF_BYPOSITION | MF_STRING | MF_GRAYED, kCmdEditAxis,
                         CStr(5263u).GetString());
    }
}

void CReportGraphWin::ShowContextMenu(CPoint point)
{
    // A menu during a drag would take the mouse away from the band.
    if (m_bBand || GetSafeHwnd() == nullptr)
        return;
    CMenu menu;
    if (!menu.LoadMenu(202))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    int b = 0;
    // Each context is told where its entries start and returns how many it added, so b ends as the
    // position of the graph's first own entry.
    for (CContext* pContext : m_contexts)
        b += pContext->AddItems(*pPopup, b);
    FillContextMenu(*pPopup, b);
    CRect window;
    GetWindowRect(&window);
    pPopup->TrackPopupMenu(TPM_LEFTBUTTON, point.x + window.left, point.y + window.top, this);
}

void CReportGraphWin::ShowHideCurve(UINT nCommand)
{
    CReportGraphData* pGraph = GetGraph();
    if (pGraph == nullptr)
        return;
    const bool bShow = nCommand < kCmdHideCurve;
    const UINT nWanted = nCommand - (bShow ? kCmdShowCurve : kCmdHideCurve);
    UINT n = 0;
    for (const auto& curve : pGraph->GetCurves()) {
        // Empty curves and curves already in the wanted state were not in the list, so they are
        // not counted. With A visible and B and C hidden, kCmdShowCurve + 1 skips A, passes B as 0
        // and shows C.
        if (curve->IsEmpty(true) || curve->IsVisible() == bShow)
            continue;
        if (n++ == nWanted) {
            if (bShow)
                curve->Show();
            else
                curve->Hide();
            break;
        }
    }
    // A hidden curve has no drawer and a shown one needs one, so a new layout alone would not do.
    RebuildDrawers();
    HideDataCursors();
    Relayout();
}

int CReportGraphWin::EditTitle()
{
    if (!m_pTitle)
        return IDCANCEL;
    const int result = m_pTitle->Edit(this);
    // Any other result returns without touching a member. That matters for kEndedByOwner, which
    // RunCommand takes to mean that the window is being destroyed; the other editors below follow
    // the same rule.
    if (result == IDOK) {
        HideDataCursors();
        Relayout();
    }
    return result;
}

int CReportGraphWin::EditLegend()
{
    if (!m_pLegend)
        return IDCANCEL;
    const int result = m_pLegend->Edit(this);
    if (result == IDOK) {
        HideDataCursors();
        Relayout();
    }
    return result;
}

int CReportGraphWin::EditCurve(int n)
{
    if (n < 0 || n >= static_cast<int>(m_curves.size()))
        return IDCANCEL;
    const int result = m_curves[static_cast<std::size_t>(n)]->Edit(this);
    if (result == IDOK) {
        // The drawers read the new style; the points are built again for a
        // changed smoothing.
        RebuildDrawers();
        HideDataCursors();
        Relayout();
    }
    return result;
}

int CReportGraphWin::EditAxis(int n)
{
    const auto axes = MenuAxes();
    if (n < 0 || n >= static_cast<int>(axes.size()))
        return IDCANCEL;
    const int result = axes[static_cast<std::size_t>(n)]->Edit(this);
    if (result == IDOK) {
        // The pointers in axes dangle after this call; only the result is used from here on.
        RebuildDrawers();
        HideDataCursors();
        Relayout();
    }
    return result;
}

bool CReportGraphWin::RunCommand(UINT nCommand, bool& bGone)
{
    // Starting from IDOK means that commands without an editor never report the window as gone.
    // The return value says whether the id was one of the graph's own; bGone says that the caller
    // must not touch the window any more.
    int result = IDOK;
    bGone = false;
    if (nCommand == kCmdTitle)
        result = EditTitle();
    else if (nCommand == kCmdLegend)
        result = EditLegend();
    else if (nCommand >= kCmdEditCurve && nCommand < kCmdEditCurve + kMaxListed)
        result = EditCurve(static_cast<int>(nCommand - kCmdEditCurve));
    else if (nCommand >= kCmdEditAxis && nCommand < kCmdEditAxis + kMaxListed)
        result = EditAxis(static_cast<int>(nCommand - kCmdEditAxis));
    else if (nCommand == kCmdCopyPicture)
        CopyPicture();
    else if (nCommand == kCmdAutoScale)
        AutoScale();
    else if (nCommand == kCmdUnzoom)
        Unzoom();
    else if (nCommand == kCmdCopyData)
        CopyData();
    else if (nCommand >= kCmdShowCurve && nCommand < kCmdShowCurve + 2 * kMaxListed)
        ShowHideCurve(nCommand);
    else
        return false;
    bGone = result == kEndedByOwner;
    return true;
}

BOOL CReportGraphWin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nCommand = LOWORD(wParam);
    // A high word other than zero marks an accelerator or a control's notification, not a menu
    // choice.
    if (HIWORD(wParam) != 0 || !IsInteractive())
        return CWnd::OnCommand(wParam, lParam);
    // An editor runs its own message loop, so changes to the item can arrive while its drawer is
    // still in use.
    SetDeferChanges(true);
    bool bGone = false;
    const bool bDone = RunCommand(nCommand, bGone);
    if (bGone)
        return TRUE;   // the window is being destroyed: touch nothing
    SetDeferChanges(false);
    if (bDone)
        return TRUE;
    // Contexts are asked only about ids the graph does not know, and after deferral has ended, so
    // changes they make are not queued here.
    for (CContext* pContext : m_contexts)
        if (pContext->Command(nCommand, lParam))
            return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

std::u16string CReportGraphWin::DataText()
{
    // Unlike WriteText this leaves out the subtitle, and without a graph it still yields the blank
    // lines.
    CWideTextStream stream;
    if (CReportGraphData* pGraph = GetGraph())
        stream.Write(pGraph->GetTitleItem().GetText().ToU16String());
    stream.Write(u"\n\n");
    for (const auto& curve : m_curves) {
        curve->WriteText(stream);
        stream.Write(u"\n");
    }
    if (m_pSurface) {
        m_pSurface->WriteText(stream);
        stream.Write(u"\n");
    }
    return stream.GetText();
}

void CReportGraphWin::CopyData()
{
    platform::SetClipboardText(DataText());
}

LRESULT CReportGraphWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // HandleMessage sees each message first; only what it declines goes on to CWnd.
    if (HandleMessage(message, wParam, lParam, &result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}

void InstallReportGraphWindow()
{
    // The factory makes an empty window; it gets its item and its parent later, through
    // CreateWindow.
    CReportDataItemViewBase::RegisterItemWindow(2, [] { return std::make_unique<CReportGraphWin>(); });
}
