// The graphs of the BET interactive editor: the BET plot (pane 0) with
// each data set's fitted points, its other used points and its fit line,
// and the Rouquerol plot (pane 2), (1 - x)·Q against x, with the same
// points. The points of the sample that the user left out (Ctrl+click on
// the isotherm) stay in both plots, drawn as left out: grey crosses. The
// axes are those of the printed BET plot; the Rouquerol plot has no axis
// options of its own.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/UnitTables.h"
#include "numerics/SparsePolynomial.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/BETTransform.h"

using reportprint::ApplyGrids;
using reportprint::Display;
using reportprint::Formatted;
using reportprint::UnitLabel;
using reportprint::UnitText;

namespace {

constexpr UINT IDS_INTERACTIVE_BET_TITLE = 6252;
constexpr UINT IDS_INTERACTIVE_X_AXIS = 6255;
constexpr UINT IDS_INTERACTIVE_BET_AXIS = 6256;
constexpr UINT IDS_ROUQUEROL_TITLE = 6258;
constexpr UINT IDS_ROUQUEROL_AXIS = 6259;
constexpr UINT IDS_EXCLUDED_POINTS = 6261;
// The points left out: grey crosses (a grey no overlay is drawn in),
// whatever the sample's colour.
constexpr COLORREF kExcludedColor = RGB(112, 112, 112);
constexpr std::uint8_t kExcludedMarker = 2;

CStr PromptText(const GAD* pSet)
{
    const IReportSample* pSample = pSet != nullptr ? pSet->GetSample() : nullptr;
    return pSample != nullptr ? pSample->GetPromptValue(1) : CStr();
}

void Fill(CRSGraphCurveData& curve, const std::vector<double>& x, const std::vector<double>& y, double dYFactor)
{
    CDataSetColumn* pX = curve.GetXDataSet();
    CDataSetColumn* pY = curve.GetYDataSet();
    if (pX == nullptr || pY == nullptr)
        return;
    pX->Clear();
    pY->Clear();
    for (std::size_t k = 0; k < x.size() && k < y.size(); ++k) {
        pX->AppendDouble(x[k]);
        pY->AppendDouble(y[k] * dYFactor);
    }
}

// The curve of the points left out, below the curve of the other used
// points; made once, for the sample's curve.
void AddExcludedCurve(CRSGraphCurveData& curve, CReportModel& model, int nXAxis, int nYAxis)
{
    CRSGraphCurveData* pOther = curve.GetSubCurve();
    if (pOther == nullptr || pOther->GetSubCurve() != nullptr)
        return;
    auto excluded = std::make_unique<CRSGraphCurveData>();
    excluded->SetXData(&model.NewColumn(), nXAxis);
    excluded->SetYData(&model.NewColumn(), nYAxis);
    CRSGraphCurveData& added = pOther->AddSubCurve(std::move(excluded));
    added.SetMarker(kExcludedMarker);
    added.SetDrawMode(CRSGraphCurveData::kMarkers);
    added.SetCaption(CStr(IDS_EXCLUDED_POINTS));
    added.SetLegendJoin(1);
    added.SetColor(static_cast<std::int32_t>(kExcludedColor));
    added.SetLineStyle(0);
    added.Show();
}

// The points of the fit that the user left out, through the transform.
void FillExcluded(CRSGraphCurveData& curve, const CBETFit& fit, bool bRouquerol, double dYFactor)
{
    CRSGraphCurveData* pOther = curve.GetSubCurve();
    CRSGraphCurveData* pExcluded = pOther != nullptr ? pOther->GetSubCurve() : nullptr;
    if (pExcluded == nullptr)
        return;
    std::vector<double> x;
    std::vector<double> y;
    const std::vector<std::uint16_t>& flags = fit.GetFlags();
    for (std::size_t t = 0; t < flags.size() && t < fit.GetPressures().size() && t < fit.GetQuantities().size(); ++t) {
        if ((flags[t] & CBETFit::PointExcluded) == 0)
            continue;
        const double p = fit.GetPressures()[t];
        const double q = fit.GetQuantities()[t];
        x.push_back(p);
        y.push_back(bRouquerol ? CBETFit::RouquerolTransform(p, q) : CBETFit::BETTransform(p, q));
    }
    Fill(*pExcluded, x, y, dYFactor);
}

} // namespace

void CBETReportType::SetupInteractiveGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets,
                                           bool bRouquerol)
{
    graph.SetTitle(CStr(bRouquerol ? IDS_ROUQUEROL_TITLE : IDS_INTERACTIVE_BET_TITLE));
    CRSGraphAxisData& x =
        graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis,
                      Formatted(IDS_INTERACTIVE_X_AXIS, UnitLabel(GasRelativePressure_T::Instance())));
    CRSGraphAxisData& y = graph.AddAxis(
        CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis,
        bRouquerol ? Formatted(IDS_ROUQUEROL_AXIS, UnitLabel(GasRelativePressure_T::Instance()), UnitText<DVolumeAds>())
                   : Formatted(IDS_INTERACTIVE_BET_AXIS, UnitText<DBETTransform>()));
    // An automatic x axis starts at 0 and stays linear.
    if (m_w[OPT_BET_AUTO_X] != 0) {
        x.SetAutoScale(false, true);
        x.SetMinimum(0.0);
    }
    ScaleXAxis(x, m_w[OPT_BET_AUTO_X] != 0, m_p[0].x, m_p[1].x);
    if (m_w[OPT_BET_AUTO_Y] != 0) {
        y.SetAutoScale(false, true);
        y.SetMinimum(0.0);
    } else {
        y.SetAutoScale(false, false);
        y.SetRange(Display<DBETTransform>(m_p[0].y), Display<DBETTransform>(m_p[1].y));
    }
    y.SetFixedRangeFlag(0);
    ApplyGrids(x, y);
    graph.SetItemPlacement(0);
    const int n = std::min({GetCalcCount(dataSets), static_cast<int>(dataSets.GetCount()), kFitCount});
    for (int i = 0; i < n; ++i) {
        CRSGraphCurveData& curve = AddOverlayCurve(graph, model, PromptText(dataSets.GetAt(static_cast<WORD>(i))), 1,
                                                   2, static_cast<WORD>(i), 1, bRouquerol ? 0 : 1, 0);
        // Only the sample's points can be left out.
        if (i == 0)
            AddExcludedCurve(curve, model, 1, 2);
    }
}

void CBETReportType::RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets, bool bRouquerol)
{
    const int n = std::min({GetCalcCount(dataSets), static_cast<int>(dataSets.GetCount()), kFitCount});
    for (int i = 0; i < n; ++i) {
        CRSGraphCurveData* pCurve = graph.GetCurve(static_cast<std::size_t>(i));
        // A failed overlay keeps the curves of its last good fit.
        if (pCurve == nullptr || (i > 0 && GetFailureMark(i) != 0))
            continue;
        if (bRouquerol)
            RefreshRouquerolCurve(*pCurve, i);
        else
            RefreshBETCurve(*pCurve, i);
    }
}

void CBETReportType::RefreshBETCurve(CRSGraphCurveData& curve, int nDataSet) const
{
    const CBETFit& fit = Fit(nDataSet);
    const double factor = Display<DBETTransform>(1.0);
    curve.SetMarker(1);
    Fill(curve, fit.GetFittedPressures(), fit.GetFittedTransforms(), factor);
    if (CRSGraphCurveData* pSub = curve.GetSubCurve())
        Fill(*pSub, fit.GetOtherPressures(), fit.GetOtherTransforms(), factor);
    FillExcluded(curve, fit, false, factor);
    if (std::fabs(fit.GetSlope()) == std::numeric_limits<double>::max())
        return;
    const double a = Display<DBETTransform>(fit.GetIntercept());
    const double b = Display<DBETTransform>(fit.GetSlope());
    if (curve.GetFillBand() == nullptr)
        curve.AddFillBand(b, a);
    else
        curve.GetFillBand()->SetFunction(BoundedPolynomial(SparsePolynomial(a, b)));
}

void CBETReportType::RefreshRouquerolCurve(CRSGraphCurveData& curve, int nDataSet) const
{
    const CBETFit& fit = Fit(nDataSet);
    const double factor = Display<DVolumeAds>(1.0);
    curve.SetMarker(1);
    Fill(curve, fit.GetFittedPressures(), fit.GetFittedRouquerol(), factor);
    if (CRSGraphCurveData* pSub = curve.GetSubCurve())
        Fill(*pSub, fit.GetOtherPressures(), fit.GetOtherRouquerol(), factor);
    FillExcluded(curve, fit, true, factor);
}
