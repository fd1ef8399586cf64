/*
 * Builds a live plot from a model, a graph item and a graph window, and keeps the three in step
 * while points arrive. The constructor makes the columns first, then the axes, then the curves
 * that tie them together, and only then the window that shows the item. Setters reach a curve or
 * an axis by index or id and do nothing when it is absent. Point data goes into the columns, and
 * Refresh or FitGraph carries a change on to the window. Two file-level pointers are shared by the
 * graphs: the head of their list and the event server that new ones listen to.
 */
#include "reportui/live/LiveGraphBase.h"
#include "core/Seams.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/Defaults.h"
#include "core/Event.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reportui/graph/ReportGraphWin.h"

namespace {

CLiveGraphBase* g_pFirstLiveGraph = nullptr;
CEventServer* g_pMainEvents = nullptr;

// A curve and its sub-curve are passed the same index and so get the same marker; only the colour
// tells them apart.
void StyleCurve(CRSGraphCurveData& curve, COLORREF colour, std::uint16_t nIndex)
{
    curve.SetBoolStyle(1);
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetIntStyle(static_cast<std::int32_t>(colour));
    curve.SetLineStyle(0);
    curve.SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
    curve.SetMarker(static_cast<std::uint8_t>(CurveMarker(nIndex)));
    curve.Show();
}

void StyleAxis(CRSGraphAxisData& axis)
{
    // This is the state that SetLinear(true) gives, so an axis starts out linear.
    axis.EnableScaleOption();
    axis.SetReversed(false);
    axis.SetAxisColor(RGB(0, 0, 0));
    axis.SetCaptionColor(RGB(0, 0, 0));
    axis.SetAutoScale(true, true);
    // These grid values last only where GetDefaults returns null; otherwise ApplyGrids replaces
    // them.
    axis.SetMajorGrid(2);
    axis.SetMinorGrid(0);
}

void ApplyModes(CRSGraphAxisData* pAxis, const SAxisGridModes& modes)
{
    if (pAxis == nullptr)
        return;
    pAxis->SetMajorGrid(static_cast<std::uint8_t>(modes.nFirst));
    pAxis->SetMinorGrid(static_cast<std::uint8_t>(modes.nSecond));
}

// A rectangle of zero height stands for the frame's whole view.
CRect ViewRect(CWnd* pFrame, const CRect& rect)
{
    // Only the height is tested: (10, 10, 200, 10) has height 0 and gives way to the frame's
    // client area despite its width. Without a frame the rectangle comes back unchanged.
    CRect r(rect);
    if (r.Height() == 0 && pFrame != nullptr)
        pFrame->GetClientRect(&r);
    return r;
}

} // namespace

CLiveGraphBase::CLiveGraphBase(CWnd* pFrame, std::uint16_t nCurves, const CRect& rect)
    : CZVDrawView(pFrame, ViewRect(pFrame, rect), RGB(255, 255, 255)),
      m_nCurves(nCurves), m_pModel(std::make_unique<CReportModel>()),
      m_pGraphWin(std::make_unique<CReportGraphWin>()), m_pGraph(std::make_unique<CReportGraphData>())
{
    // Linking in at the head needs no walk: with B first, a new A gets m_pNext = B and becomes the
    // head.
    m_pNext = g_pFirstLiveGraph;
    g_pFirstLiveGraph = this;

    m_pModel->SetTitle(CStr(u"Report Model"));
    // The pointers are held while further columns are added, so NewColumn must not move columns it
    // has already handed out. Two curves ask for four columns in the order x0, y0, x1, y1.
    std::vector<std::pair<CDataSetColumn*, CDataSetColumn*>> columns;
    for (std::uint16_t i = 0; i < m_nCurves; ++i) {
        CDataSetColumn& x = m_pModel->NewColumn();
        CDataSetColumn& y = m_pModel->NewColumn();
        columns.emplace_back(&x, &y);
    }
    StyleAxis(m_pGraph->AddAxis(CRSGraphAxisData::kBottom, kXAxisId, CStr()));
    StyleAxis(m_pGraph->AddAxis(CRSGraphAxisData::kLeft, kYAxisId, CStr()));
    // Both axes must exist by now, since ApplyGrids looks them up by id and skips one it cannot
    // find.
    ApplyGrids();
    for (std::uint16_t i = 0; i < m_nCurves; ++i) {
        CRSGraphCurveData& curve =
            m_pGraph->AddCurve(CStr(), columns[i].first, kXAxisId, columns[i].second, kYAxisId);
        StyleCurve(curve, CurveColor(i), i);
    }
    m_pGraph->ResetLinks();
    m_pGraph->SetReportItemBit3(false);
    m_pGraph->SetItemPlacement(2);

    m_pGraphWin->SetName(m_pGraph->GetName());
    // The window gets a bare pointer and m_pGraph keeps the ownership, which is why the destructor
    // unlinks the item before releasing it.
    m_pGraphWin->CreateWindow(m_pGraph.get(), this);
    m_pGraphWin->FreezeItemRect();
    PlaceItems();
    m_pGraphWin->RespondToChange(0);
    m_pGraphWin->OnResized();

    // Remembered per graph, so that the destructor removes the handler from the server it was
    // added to even if SetMainEvents has installed another since. That server must still exist
    // when the graph is destroyed.
    m_pEvents = g_pMainEvents;
    if (m_pEvents != nullptr)
        m_pEvents->AddHandler<EVT_WINDOW_MESSAGE>(this, &CLiveGraphBase::OnGridOptionsChanged, kGridOptionsMessage,
                                                  kGridOptionsMessage);
}

CLiveGraphBase::~CLiveGraphBase()
{
    if (m_pEvents != nullptr)
        m_pEvents->RemoveHandler<EVT_WINDOW_MESSAGE>(this, &CLiveGraphBase::OnGridOptionsChanged,
                                                     kGridOptionsMessage);
    // pp points at the link leading to a graph, not at the graph, so removing the head and
    // removing a later entry are the same assignment.
    for (CLiveGraphBase** pp = &g_pFirstLiveGraph; *pp != nullptr; pp = &(*pp)->m_pNext)
        if (*pp == this) {
            *pp = m_pNext;
            break;
        }
    // The item goes before its window, and the model with its columns last.
    m_pGraphWin->Link(nullptr);
    m_pGraph.reset();
    m_pGraphWin.reset();
    m_pModel.reset();
}

void CLiveGraphBase::SetMainEvents(CEventServer* pEvents) { g_pMainEvents = pEvents; }

void CLiveGraphBase::BroadcastOptionsChanged()
{
    // The successor is read after the call, so an override of OptionsChanged must not destroy the
    // graph it runs on.
    for (CLiveGraphBase* p = g_pFirstLiveGraph; p != nullptr; p = p->m_pNext)
        p->OptionsChanged();
}

CRSGraphCurveData* CLiveGraphBase::GetCurve(std::uint16_t nCurve) const
{
    const auto& curves = m_pGraph->GetCurves();
    // An index beyond either count gives null, which the callers in this file test for.
    return nCurve < m_nCurves && nCurve < curves.size() ? curves[nCurve].get() : nullptr;
}

void CLiveGraphBase::AddSubCurves()
{
    for (std::uint16_t i = 0; i < m_nCurves; ++i) {
        CRSGraphCurveData* pCurve = GetCurve(i);
        if (pCurve == nullptr)
            continue;
        // A sub-curve has columns of its own, so its number of points does not depend on its
        // parent's.
        auto sub = std::make_unique<CRSGraphCurveData>();
        sub->SetXData(&m_pModel->NewColumn(), kXAxisId);
        sub->SetYData(&m_pModel->NewColumn(), kYAxisId);
        CRSGraphCurveData& added = pCurve->AddSubCurve(std::move(sub));
        StyleCurve(added, FadeColor(CurveColor(i), kSubCurveFade), i);
    }
}

// In both modes pX and pY hold the whole series from its first point, and nCount is the total
// length, not the number of new points.
void CLiveGraphBase::SetPoints(CRSGraphCurveData* pCurve, std::uint32_t nCount, const double* pX, const double* pY,
                               bool bAppend, CLiveGraphBase& graph)
{
    if (pCurve == nullptr)
        return;
    CDataSetColumn* pXs = pCurve->GetXDataSet();
    CDataSetColumn* pYs = pCurve->GetYDataSet();
    if (pXs == nullptr || pYs == nullptr)
        return;
    // Replacing the points returns without the Refresh that ends the append path, so the redraw is
    // left to the caller.
    if (!bAppend && nCount > 0) {
        pXs->SetDoubles(pX, nCount);
        pYs->SetDoubles(pY, nCount);
        return;
    }
    // The x column's count tells how much was taken over before: with 10 points stored and nCount
    // 13, entries 10, 11 and 12 are added. The y count is not looked at, so the two columns must
    // always be filled together.
    for (std::size_t i = pXs->GetCount(); i < nCount; ++i) {
        pXs->AppendDouble(pX[i]);
        pYs->AppendDouble(pY[i]);
    }
    graph.Refresh();
}

void CLiveGraphBase::SetCurvePoints(std::uint16_t nCurve, std::uint32_t nCount, const double* pX, const double* pY,
                                    bool bAppend)
{
    SetPoints(GetCurve(nCurve), nCount, pX, pY, bAppend, *this);
}

void CLiveGraphBase::SetSubCurvePoints(std::uint16_t nCurve, std::uint32_t nCount, const double* pX,
                                       const double* pY, bool bAppend)
{
    CRSGraphCurveData* pCurve = GetCurve(nCurve);
    // An unknown curve is turned into a null sub-curve, which SetPoints ignores.
    SetPoints(pCurve != nullptr ? pCurve->GetSubCurve() : nullptr, nCount, pX, pY, bAppend, *this);
}

void CLiveGraphBase::SetCurveCaption(std::uint16_t nCurve, const CStr& text)
{
    if (CRSGraphCurveData* pCurve = GetCurve(nCurve))
        pCurve->SetCaption(text);
}

void CLiveGraphBase::ApplyGrids()
{
    const CDefaults* pDefaults = GetDefaults();
    if (pDefaults == nullptr)
        return;
    // Despite their names, these calls are used for what they return: nFirst goes to the major
    // grid, nSecond to the minor one.
    ApplyModes(m_pGraph->GetAxis(kXAxisId), pDefaults->SetGridOptions(true));
    ApplyModes(m_pGraph->GetAxis(kYAxisId), pDefaults->SetGridOptionsAlt(true));
}

void CLiveGraphBase::SetXAxisCaption(const CStr& text)
{
    // A new caption also brings the axis up to date with the current grid modes.
    if (const CDefaults* pDefaults = GetDefaults())
        ApplyModes(m_pGraph->GetAxis(kXAxisId), pDefaults->SetGridOptions(true));
    if (CRSGraphAxisData* pAxis = m_pGraph->GetAxis(kXAxisId))
        pAxis->SetCaption(text);
}

void CLiveGraphBase::SetYAxisCaption(const CStr& text)
{
    if (const CDefaults* pDefaults = GetDefaults())
        ApplyModes(m_pGraph->GetAxis(kYAxisId), pDefaults->SetGridOptionsAlt(true));
    if (CRSGraphAxisData* pAxis = m_pGraph->GetAxis(kYAxisId))
        pAxis->SetCaption(text);
}

namespace {

void SetLinear(CRSGraphAxisData* pAxis, bool bLinear)
{
    if (pAxis == nullptr)
        return;
    if (bLinear)
        pAxis->EnableScaleOption();
    else
        pAxis->DisableScaleOption();
}

} // namespace

void CLiveGraphBase::SetXAxisLinear(bool bLinear) { SetLinear(m_pGraph->GetAxis(kXAxisId), bLinear); }

void CLiveGraphBase::SetYAxisLinear(bool bLinear) { SetLinear(m_pGraph->GetAxis(kYAxisId), bLinear); }

void CLiveGraphBase::SetXAxisReversed(bool bReversed)
{
    if (CRSGraphAxisData* pAxis = m_pGraph->GetAxis(kXAxisId))
        pAxis->SetReversed(bReversed);
}

void CLiveGraphBase::SetYAxisReversed(bool bReversed)
{
    if (CRSGraphAxisData* pAxis = m_pGraph->GetAxis(kYAxisId))
        pAxis->SetReversed(bReversed);
}

void CLiveGraphBase::SetUnit(std::int32_t nUnit)
{
    // The unit is stored first because SettingsSection builds its name from it; an override of
    // LoadSettings that reads that section would otherwise get the previous unit's. Reload comes
    // last so that it can work with the new settings.
    m_nUnit = nUnit;
    LoadSettings();
    Reload();
}

CStr CLiveGraphBase::SettingsSection() const
{
    return CStr::FromUtf8("Unit " + std::to_string(m_nUnit));
}

void CLiveGraphBase::PlaceItems()
{
    CRect client(0, 0, 0, 0);
    if (::IsWindow(GetSafeHwnd()))
        GetClientRect(&client);
    // Both rectangles reach past the client area, the item further to the right than its window: a
    // 400 x 300 view gives 446 x 320 for the item and 420 x 320 for the window. While the view has
    // no window, the client area counts as empty.
    m_pGraph->SetRect({client.left, client.top, client.right + 46, client.bottom + 20}, false);
    m_pGraphWin->SetItemRect({client.left, client.top, client.right + 20, client.bottom + 20}, false);
}

void CLiveGraphBase::Refresh()
{
    // Only the main curves are treated here; sub-curves keep the marker that AddSubCurves gave
    // them.
    for (std::uint16_t i = 0; i < m_nCurves; ++i)
        if (CRSGraphCurveData* pCurve = GetCurve(i)) {
            pCurve->SetMarker(static_cast<std::uint8_t>(CurveMarker(i)));
            pCurve->Show();
        }
    PlaceItems();
    m_pGraphWin->OnResized();
    m_pGraphWin->RespondToChange(5);
    ++m_nRefreshes;
}

// The lighter counterpart of Refresh for a change of size: the curves are left alone and the
// refresh counter does not move.
void CLiveGraphBase::FitGraph()
{
    PlaceItems();
    m_pGraphWin->OnResized();
}

int CLiveGraphBase::OnGridOptionsChanged(zEvent*)
{
    // ApplyGrids alters only the axis data, so Refresh has to follow to bring the new grid to the
    // window.
    ApplyGrids();
    Refresh();
    return 0;
}

void CLiveGraphBase::Draw(CDC*) {}

void CLiveGraphBase::OnSizeChanged(UINT, int, int)
{
    // The destructor empties m_pGraphWin while the base view still exists; a size change arriving
    // after that is dropped.
    if (m_pGraphWin)
        FitGraph();
}

// This library's seam (core/Seams.h).
const CSeam kLiveGraphMainEventsSeam("Live graph main events", "reportui/live", [] { return g_pMainEvents != nullptr; });
