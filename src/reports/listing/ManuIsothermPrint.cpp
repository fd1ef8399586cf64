// Printing of the manufacturing isotherm: the error page and the graphs,
// each with the data sets and its limit curves.
#include <algorithm>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/listing/ManuIsothermReport.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"

using namespace reportprint;

namespace {

constexpr UINT IDS_X_AXIS = 6700;
constexpr UINT IDS_Y_AXIS = 6702;
constexpr UINT IDS_MANU_ADSORPTION = 8151;
constexpr UINT IDS_MANU_DESORPTION = 8152;
constexpr std::int32_t kLink = 6;
constexpr std::uint8_t kCaptionPlacement = 2;
constexpr DWORD kDesorptionColour = 0x00000080; // (128, 0, 0)

// Two new columns of the model with the points in display units.
CRSGraphCurveData& AddPointsCurve(CReportGraphData& graph, CReportModel& model, const CStr& caption,
                                  const std::vector<CZVPoint>& points)
{
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    x.SetCaption(Formatted(IDS_X_AXIS, UnitLabel(GasRelativePressure_T::Instance())));
    y.SetCaption(Formatted(IDS_Y_AXIS, UnitText<DVolumeAds>()));
    // Callers hand over points in stored units and the conversion to display units happens here,
    // so a caller that converted them first would have them converted twice. An empty vector still
    // gives a curve, with two empty columns.
    for (const CZVPoint& p : points) {
        x.AppendDouble(Display<DPressureRel>(p.x));
        y.AppendDouble(Display<DVolumeAds>(p.y));
    }
    return graph.AddCurve(caption, &x, 1, &y, 2);
}

// The marker is cut down to one byte, so a value above 255 would lose its high part.
void Style(CRSGraphCurveData& curve, std::uint8_t nBool, std::uint8_t nDrawMode, DWORD colour, WORD nMarker)
{
    curve.SetBoolStyle(nBool);
    curve.SetDrawMode(nDrawMode);
    curve.SetLineStyle(0);
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetMarker(static_cast<std::uint8_t>(nMarker));
    curve.Show();
}

} // namespace

CReportDataItemBase* CManuIsothermReport::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                      GADList& dataSets, CReportDataItemBase* pAfter)
{
    // The sub-report number is a position among the selected pages, not a graph number. A position
    // past the last selected graph comes back as kGraphCount and falls back to graph 0, even if
    // graph 0 is not selected.
    int k = GetSubReportGraph(nSubReport);
    if (k < 0)
        return DoError(page, model, pAfter);
    if (k >= kGraphCount)
        k = 0;
    return PrintGraph(k, model, page, dataSets, pAfter);
}

CReportDataItemBase* CManuIsothermReport::PrintGraph(int k, CReportModel& model, CReportTypeData& page,
                                                     GADList& dataSets, CReportDataItemBase* pAfter)
{
    // GetGraphLimits gives null outside 0 to 3 and the result is not tested here, so a new caller
    // has to bring k into range first, as PrintReport does.
    const SManuIsothermLimitSet& limits = *GetGraphLimits(k);
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{75, 0, 775, 650}, true);
    LinkAfter(graph, pAfter, kLink);
    graph.SetTitle(CStr(static_cast<UINT>(limits.m_nTitleId)));
    // Of the four graphs, graph 1 has a subtitle format; at the default volume of 400 it reads
    // "Calibration Volume : 400.000 cm³".
    graph.SetSubTitle(limits.m_subtitleFormat.IsEmpty() ? CStr()
                                                         : FormatToStr(MakeFormat(limits.m_subtitleFormat) % m_dVolume));
    graph.SetItemPlacement(kCaptionPlacement);

    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis,
                                        Formatted(IDS_X_AXIS, UnitLabel(GasRelativePressure_T::Instance())));
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis,
                                        Formatted(IDS_Y_AXIS, UnitText<DVolumeAds>()));
    ApplyGrids(x, y);
    // Two zero ends stand for "no fixed range". SetupLimits leaves graph 2 like this, so both its
    // axes scale themselves.
    if (limits.m_dXMin == 0.0 && limits.m_dXMax == 0.0) {
        x.SetAutoScale(true, true);
    } else {
        x.SetAutoScale(false, false);
        x.SetRange(Display<DPressureRel>(limits.m_dXMin), Display<DPressureRel>(limits.m_dXMax));
    }
    if (limits.m_dYMin == 0.0 && limits.m_dYMax == 0.0) {
        y.SetAutoScale(true, true);
    } else {
        // The y range of a scaled set is a fraction of the calibration volume: 0.99 to 1.01 at a
        // volume of 400 becomes 396 to 404. Other sets hold stored units already.
        const double dScale = limits.m_bScaled != 0 ? m_dVolume : 1.0;
        y.SetAutoScale(false, false);
        y.SetRange(Display<DVolumeAds>(limits.m_dYMin * dScale), Display<DVolumeAds>(limits.m_dYMax * dScale));
    }

    const int nDrawn = DrawnCount(static_cast<int>(dataSets.GetCount()));
    for (int j = 0; j < nDrawn; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        // A skipped data set still counts in nDrawn, so with two sets of which one has no points,
        // the other keeps its file name and palette colour as an overlay.
        if (GetNoDataFlag(j) == 1 || GetPointSet(j) == nullptr || pSet == nullptr)
            continue;
        const std::vector<CZVPoint> ads = DataCurve(k, j, true);
        const std::vector<CZVPoint> des = DataCurve(k, j, false);
        const SManuIsothermPointSet& points = *GetPointSet(j);
        // This is the same test that DataCurve makes for the desorption branch. It keeps a caption
        // without points out of the graph.
        const bool bDesorption = points.m_relative.GetCount() > points.m_nAdsorptionCount;
        // With one data set the captions and colours tell the two branches apart; with several
        // they tell the data sets apart, so both branches of a set share name, colour and marker.
        if (nDrawn == 1) {
            Style(AddPointsCurve(graph, model, CStr(IDS_MANU_ADSORPTION), ads), 1, 3, 0x00000000, 0);
            if (bDesorption)
                Style(AddPointsCurve(graph, model, CStr(IDS_MANU_DESORPTION), des), 1, 3, kDesorptionColour, 1);
        } else {
            const CStr name = pSet->GetSampleFile().GetCompactPath(kPathChars);
            // Up to 26 data sets share 16 palette entries, so set 16 takes the colour of set 0
            // again.
            const DWORD colour = kPalette[static_cast<std::size_t>(j) % kPalette.size()];
            const WORD nMarker = GetOverlayMarker(static_cast<WORD>(j));
            Style(AddPointsCurve(graph, model, name, ads), 1, 3, colour, nMarker);
            if (bDesorption)
                Style(AddPointsCurve(graph, model, name, des), 1, 3, colour, nMarker);
        }
    }

    for (int c = 0; c < limits.m_nCurves; ++c) {
        const SManuIsothermLimitCurve& curve = limits.m_aCurves[static_cast<std::size_t>(c)];
        std::vector<CZVPoint> points;
        // The tables hold y as entered by SetupLimits; LimitY turns it into stored units before
        // AddPointsCurve converts to display units. The x values are relative pressures and need
        // no scaling.
        for (int i = 0; i < curve.m_nPoints; ++i)
            points.emplace_back(curve.GetX(i), LimitY(k, curve.GetY(i)));
        // The number is the curve's position among all curves of the set, so a third curve without
        // text is "Overlay 3" even if the second has a text of its own.
        const CStr caption = curve.m_text.IsEmpty() ? FormatToStr(MakeFormat(CStr(u"Overlay %d")) % (c + 1))
                                                    : curve.m_text;
        Style(AddPointsCurve(graph, model, caption, points), 0, 1, curve.m_colour, 1);
    }
    return &graph;
}
