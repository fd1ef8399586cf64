// The Dubinin plots: the DR and DA transformed isotherms (the fit points in
// a sub-curve of the data set's curve, the fitted line in its fill band)
// and the DA pore-size distribution, each with the overlays when asked.
#include <algorithm>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/micropore/DubininText.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/QuantityTransforms.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"

namespace {

constexpr std::int32_t kPlotLeft = 75;
constexpr std::int32_t kPlotRight = 775;
constexpr std::int32_t kGraphBottom = 650;
constexpr std::int32_t kGraphBottomAfter = 630;
constexpr std::int32_t kLink = 6;
constexpr float kFade = 0.4f;

constexpr UINT IDS_X_TRANSFORM = 7166;
constexpr UINT IDS_Y_TRANSFORM = 7167;
constexpr UINT IDS_X_WIDTH = 7171;
constexpr UINT IDS_Y_DISTRIBUTION = 7172;
constexpr UINT IDS_FIT_POINTS = 7201;
constexpr UINT IDS_OVERLAY_CAPTION = 6062;
constexpr UINT IDS_FAILED_PREFIX = 6611;

using reportprint::ApplyGrids;
using reportprint::Formatted;
using reportprint::LinkAfter;
using reportprint::UnitLabel;
using dubinintext::ToDisplay;

// A data set may come without a sample; its caption is then empty.
CStr PromptOf(const GAD& dataSet)
{
    const IReportSample* pSample = dataSet.GetSample();
    return pSample != nullptr ? pSample->GetPromptValue(1) : CStr();
}

bool IsTransform(int nKind) { return nKind == NDub::SUB_DR_PLOT || nKind == NDub::SUB_DA_PLOT; }

// The format text takes the unit label first and the exponent second, so a changed text must keep
// both places in that order.
CStr TransformCaption(double n)
{
    return FormatToStr(MakeFormatFromId(IDS_X_TRANSFORM) % UnitLabel(GasInvRelativePressure_T::Instance()) % n);
}

} // namespace

// Sets up the look of one data set's curve and leaves its columns empty; FillCurve has to run
// afterwards to supply the points and the fitted line. The data set number selects the colour and
// the marker. The transformed plots also get a sub-curve and a fill band, whose presence FillCurve
// tests.
CRSGraphCurveData& CDubininReportType::MakeCurve(CReportGraphData& graph, CReportModel& model, int nKind,
                                                int nDataSet) const
{
    CDataSetColumn& cx = model.NewColumn();
    CDataSetColumn& cy = model.NewColumn();
    CRSGraphCurveData& curve = graph.AddCurve(FormatToStr(MakeFormat(CStr(u"Dubinin Plot %d")) % nDataSet), &cx,
                                              CReportGraphData::kXAxis, &cy, CReportGraphData::kLeftAxis);
    const WORD index = static_cast<WORD>(nDataSet);
    const COLORREF colour = GetOverlayColor(index);
    curve.SetBoolStyle(1);
    curve.SetLineStyle(0);
    if (IsTransform(nKind)) {
        curve.SetDrawMode(CRSGraphCurveData::kMarkers);
        // In the report the main curve holds the points outside the fit, so it is drawn in the
        // faded colour, while the sub-curve with the fit points gets the full colour.
        curve.SetColor(static_cast<std::int32_t>(FadeColor(colour, kFade)));
        // Overlays skip one marker: data set 0 asks for marker 0, data set 1 for marker 2 and data
        // set 2 for marker 3.
        curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(nDataSet > 0 ? static_cast<WORD>(index + 1) : index)));
        curve.Show();
        CDataSetColumn& sx = model.NewColumn();
        CDataSetColumn& sy = model.NewColumn();
        auto owned = std::make_unique<CRSGraphCurveData>();
        owned->SetXData(&sx, CReportGraphData::kXAxis);
        owned->SetYData(&sy, CReportGraphData::kLeftAxis);
        // Ownership of the sub-curve passes to the curve here and `owned` is empty afterwards, so
        // the remaining settings go through the returned reference.
        CRSGraphCurveData& sub = curve.AddSubCurve(std::move(owned));
        sub.SetCaption(CStr(IDS_FIT_POINTS));
        sub.SetColor(static_cast<std::int32_t>(colour));
        sub.SetDrawMode(CRSGraphCurveData::kMarkers);
        sub.SetLineStyle(0);
        sub.SetMarker(1);
        sub.Show();
        // The band starts without a line. FillCurve later gives it the polynomial of the fit.
        CRSGraphOverlayData& band = curve.AddFillBand(0.0, 0.0);
        band.SetColor(static_cast<std::int32_t>(colour));
        band.SetPenStyle(0);
        band.SetVisible(true);
        return curve;
    }
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(index)));
    const bool points = m_DistributionPlot.SelectFlag(0) != 0;
    const bool lines = m_DistributionPlot.SelectFlag(1) != 0;
    if (points && lines)
        curve.SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
    else if (points)
        curve.SetDrawMode(CRSGraphCurveData::kLine);
    else
        curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    // With neither points nor lines chosen the curve is hidden, whatever draw mode was set above.
    // It still exists and PrintPlot still fills it.
    if (!points && !lines)
        curve.Hide();
    else
        curve.Show();
    return curve;
}

// Fills a curve prepared by MakeCurve or SetupInteractiveGraph and can be called again on the same
// curve after a new calculation. The distribution goes straight into the curve's columns. A
// transformed isotherm is split between the curve and its sub-curve by the fit flags, and its
// fitted line goes into the fill band.
void CDubininReportType::FillCurve(CRSGraphCurveData& curve, int nKind, int nDataSet, bool bInteractive) const
{
    CDataSetColumn* px = curve.GetXDataSet();
    CDataSetColumn* py = curve.GetYDataSet();
    CRSGraphCurveData* pSub = curve.GetSubCurve();
    CDataSetColumn* sx = pSub != nullptr ? pSub->GetXDataSet() : nullptr;
    CDataSetColumn* sy = pSub != nullptr ? pSub->GetYDataSet() : nullptr;
    // Clearing comes before the checks below, so a data set that has failed or has no result shows
    // no points from an earlier pass. The sub-curve's columns are null for a distribution curve.
    for (CDataSetColumn* p : {px, py, sx, sy})
        if (p != nullptr)
            p->Clear();
    const SDubininResults* r = GetResult(nDataSet);
    if (px == nullptr || py == nullptr || r == nullptr || IsFailed(nDataSet))
        return;
    // The result arrays are one entry longer than the number of points, so the loops run to this
    // count and not to the size of an array.
    const std::size_t n = r->m_nCount;
    if (!IsTransform(nKind)) {
        for (std::size_t i = 0; i < n; ++i) {
            px->AppendDouble(ToDisplay(r->m_daWidth[i], SmallLength_T::Instance()));
            // The distribution is a volume per unit of width and converts with the inverse length:
            // 0.05 per ångström is 0.5 per nanometre.
            py->AppendDouble(ToDisplay(r->m_daDistribution[i], SmallLength_Inv_T::Instance()));
        }
        return;
    }
    const bool da = nKind == NDub::SUB_DA_PLOT;
    const std::vector<double>& xs = da ? r->m_daAbscissa : r->m_drAbscissa;
    const std::vector<WORD>& fit = da ? r->m_daFit : r->m_drFit;
    // The input is needed beside the results because the results cannot tell a missing value from
    // a real one. GuardedLog turns a quantity of 0 into 1e-9, which on the log axis would look
    // like a quantity of about 1. Without an input no point is left out.
    const SDubininInput* pIn = GetInput(nDataSet);
    bool anyFit = false;
    for (std::size_t i = 0; i < n; ++i) {
        // A point at p/p° = 0 (or of no quantity) has no place on the
        // transformed axes.
        if (pIn != nullptr && i < pIn->GetCount() &&
            !(NDubinin::HasAbscissa(pIn->m_x[i]) && NDubinin::HasLogQuantity(pIn->m_quantity[i])))
            continue;
        const double y = ToDisplay(r->m_logQuantity[i], GasLogAmountAdsorbed_T::Instance());
        const bool inFit = fit[i] != 0;
        anyFit = anyFit || inFit;
        // The report shows the fit points in the sub-curve, the interactive
        // graph in the curve itself.
        const bool toCurve = bInteractive ? inFit : !inFit;
        if (toCurve) {
            px->AppendDouble(xs[i]);
            py->AppendDouble(y);
        } else if (sx != nullptr && sy != nullptr) {
            sx->AppendDouble(xs[i]);
            sy->AppendDouble(y);
        }
    }
    CRSGraphOverlayData* pBand = curve.GetFillBand();
    if (pBand == nullptr)
        return;
    // Without a fit point there is no line to show. Setting a default polynomial replaces the line
    // that an earlier pass may have left in the band.
    if (!anyFit) {
        pBand->SetFunction(BoundedPolynomial());
        return;
    }
    // The intercept is converted to the display unit and the slope is not. A change of quantity
    // unit multiplies the quantity, which adds a constant to its logarithm: a factor of 10 lifts
    // the whole line by 1 and leaves its slope alone.
    const double slope = da ? r->m_dDaSlope : r->m_dDrSlope;
    const double intercept = DLogVolumeAds(da ? r->m_dDaIntercept : r->m_dDrIntercept).GetDisplayValue();
    pBand->SetFunction(BoundedPolynomial(SparsePolynomial(intercept, slope)));
}

CReportDataItemBase* CDubininReportType::PrintPlot(int nKind, CReportTypeData& page, CReportModel& model,
                                                   GADList& dataSets, CReportDataItemBase* pAfter)
{
    const SDubininResults* r = GetResult(0);
    // Data set 0 decides whether there is a plot at all. With fewer than two points, or no first
    // data set, a note takes the graph's place and is returned as the item to follow, even if an
    // overlay could be drawn.
    if (r == nullptr || r->m_nCount < 2 || dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        CReportParamTable note(&page, pAfter, CStr(), kPlotLeft, kPlotRight, model);
        note.AddRow(CStr(), CStr(NDubinin::IDS_TOO_FEW_POINTS));
        return &note.GetTableData();
    }
    const bool transform = IsTransform(nKind);
    const CPlotData& options = transform ? static_cast<const CPlotData&>(m_TransformPlot) : m_DistributionPlot;
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kPlotLeft, 0, kPlotRight, pAfter != nullptr ? kGraphBottomAfter : kGraphBottom}, true);
    LinkAfter(graph, pAfter, kLink);
    int index = 0;
    // Finds the sub-report whose title belongs to this plot. If several have the kind the last one
    // counts, and if none has it the title of sub-report 0 is used.
    for (int i = 0; i < GetSubReportCount(); ++i)
        if (GetSubReportKind(i) == nKind)
            index = i;
    graph.SetTitle(GetSubReportTitle(index));
    // The DA caption shows the exponent of data set 0, fitted or fixed; overlays do not change it.
    // DR has the exponent 2 by definition.
    const CStr xCaption = transform ? TransformCaption(nKind == NDub::SUB_DA_PLOT ? r->m_dDaExponent : 2.0)
                                    : Formatted(IDS_X_WIDTH, UnitLabel(SmallLength_T::Instance()));
    const CStr yCaption =
        transform ? CStr(IDS_Y_TRANSFORM) : Formatted(IDS_Y_DISTRIBUTION, UnitLabel(SmallLength_T::Instance()));
    CRSGraphAxisData& xAxis = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, xCaption);
    CRSGraphAxisData& yAxis = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, yCaption);
    if (options.SelectFlag(2) != 0) {
        xAxis.SetAutoScale(false, true);
        xAxis.SetMinimum(0.0);
    } else {
        double a = options.AxisLimits(0).x;
        double b = options.AxisLimits(1).x;
        // The distribution's limits are widths and need converting to the display unit. The
        // transformed abscissa is a power of a logarithm and has no length unit, so its limits are
        // used as stored.
        if (!transform) {
            a = ToDisplay(a, SmallLength_T::Instance());
            b = ToDisplay(b, SmallLength_T::Instance());
        }
        xAxis.SetAutoScale(false, false);
        // The limits may be stored in either order. For a = 5 and b = 2 the axis runs from 2 to 5
        // and the flag becomes 1; for a = 2 and b = 5 the range is the same and the flag is 0.
        // Equal limits also give 1.
        xAxis.SetRange(std::min(a, b), std::max(a, b));
        xAxis.SetFixedRangeFlag(b > a ? 0 : 1);
    }
    if (options.SelectFlag(3) != 0) {
        yAxis.SetAutoScale(false, true);
        yAxis.SetMinimum(0.0);
    } else {
        double lo = options.AxisLimits(0).y;
        double hi = options.AxisLimits(1).y;
        // The limits must go through the same kind of conversion as the points in FillCurve, or
        // the range would not fit the curve: log quantity for a transformed plot, inverse length
        // for the distribution.
        if (transform) {
            lo = DLogVolumeAds(lo).GetDisplayValue();
            hi = DLogVolumeAds(hi).GetDisplayValue();
        } else {
            lo = ToDisplay(lo, SmallLength_Inv_T::Instance());
            hi = ToDisplay(hi, SmallLength_Inv_T::Instance());
        }
        yAxis.SetAutoScale(false, false);
        yAxis.SetRange(lo, hi);
    }
    yAxis.SetFixedRangeFlag(0);
    ApplyGrids(xAxis, yAxis);

    CRSGraphCurveData& own = MakeCurve(graph, model, nKind, 0);
    FillCurve(own, nKind, 0);
    own.SetCaption(PromptOf(*dataSets.GetAt(0)));
    if (options.SelectFlag(4) != 0) {
        const int n = std::min(static_cast<int>(dataSets.GetCount()), kDataSets);
        // Data set 0 is already drawn, so overlays start at 1. The number j selects the result,
        // colour and marker together, so an empty place in the list does not shift those of the
        // data sets after it.
        for (int j = 1; j < n; ++j) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
            if (pSet == nullptr)
                continue;
            CRSGraphCurveData& curve = MakeCurve(graph, model, nKind, j);
            FillCurve(curve, nKind, j);
            CStr name = pSet->GetSampleFile().GetName();
            const bool failed = IsFailed(j);
            // FillCurve adds no points for a failed data set, so the prefix in the caption is what
            // tells the reader why the curve is empty.
            if (failed)
                name = CStr::Concat(CStr(IDS_FAILED_PREFIX), name);
            // In the secured mode the caption holds the prompt value alone and the sample file's
            // name is left out.
            CStr text = IsOptionKeyOn(kOptionKeySecuredMode)
                            ? PromptOf(*pSet)
                            : FormatToStr(MakeFormatFromId(IDS_OVERLAY_CAPTION) % PromptOf(*pSet) % name);
            // A failed overlay keeps its prefix in the secured mode too.
            if (failed && IsOptionKeyOn(kOptionKeySecuredMode))
                text = CStr::Concat(CStr(IDS_FAILED_PREFIX), text);
            curve.SetCaption(text);
        }
    }
    return &graph;
}

// ---- the interactive graph -------------------------------------------------------------------------------

void CDubininReportType::SetupInteractiveGraph(CReportGraphData& graph, CReportModel& model, GADList& dataSets,
                                               bool bAstakhov)
{
    const int kind = bAstakhov ? NDub::SUB_DA_PLOT : NDub::SUB_DR_PLOT;
    graph.SetTitle(FormatToStr(MakeFormatFromId(7165) % CStr(bAstakhov ? u"Astakhov" : u"Radushkevich")));
    // The caption starts with the exponent 2 for both methods; RefreshInteractiveGraph puts in the
    // exponent of the DA result.
    CRSGraphAxisData& xAxis = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, TransformCaption(2.0));
    CRSGraphAxisData& yAxis = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, CStr(IDS_Y_TRANSFORM));
    xAxis.SetAutoScale(false, true);
    xAxis.SetMinimum(0.0);
    yAxis.SetAutoScale(false, true);
    yAxis.SetMinimum(0.0);
    yAxis.SetFixedRangeFlag(0);
    ApplyGrids(xAxis, yAxis);
    const int n = std::min(GetCalcCount(dataSets), std::min(static_cast<int>(dataSets.GetCount()), kDataSets));
    for (int j = 0; j < n; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        // A missing data set still gets a curve, with an empty caption. RefreshInteractiveGraph
        // takes curve j for data set j, so leaving one out would shift all later ones.
        const CStr caption = pSet != nullptr ? PromptOf(*pSet) : CStr();
        CRSGraphCurveData& curve = AddOverlayCurve(graph, model, caption, CReportGraphData::kXAxis,
                                                   CReportGraphData::kLeftAxis, static_cast<WORD>(j), 0, 1, 0);
        // The sub-curve and the band are added just where the new curve lacks them. Both must
        // exist before FillCurve runs: without the sub-curve's columns the points outside the fit
        // are dropped, and without a band there is no fitted line.
        if (curve.GetSubCurve() == nullptr) {
            CDataSetColumn& sx = model.NewColumn();
            CDataSetColumn& sy = model.NewColumn();
            auto owned = std::make_unique<CRSGraphCurveData>();
            owned->SetXData(&sx, CReportGraphData::kXAxis);
            owned->SetYData(&sy, CReportGraphData::kLeftAxis);
            CRSGraphCurveData& sub = curve.AddSubCurve(std::move(owned));
            // Here the sub-curve holds the points outside the fit, so it is the one with the faded
            // colour.
            sub.SetColor(static_cast<std::int32_t>(FadeColor(GetOverlayColor(static_cast<WORD>(j)), kFade)));
            sub.SetDrawMode(CRSGraphCurveData::kMarkers);
            sub.Show();
        }
        if (curve.GetFillBand() == nullptr)
            curve.AddFillBand(0.0, 0.0);
        FillCurve(curve, kind, j, true);
    }
}

// Updates captions and data in place after a recalculation. Without a result for data set 0 the
// graph stays as it was, its old caption included.
void CDubininReportType::RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets, bool bAstakhov) const
{
    const SDubininResults* r = GetResult(0);
    if (r == nullptr)
        return;
    if (CRSGraphAxisData* pAxis = graph.GetAxis(CReportGraphData::kXAxis))
        pAxis->SetCaption(TransformCaption(bAstakhov ? r->m_dDaExponent : 2.0));
    const int kind = bAstakhov ? NDub::SUB_DA_PLOT : NDub::SUB_DR_PLOT;
    // The number of curves in the graph is one of the limits, so data sets added since the graph
    // was set up get no curve here.
    const int n = std::min({GetCalcCount(dataSets), static_cast<int>(graph.GetCurveCount()), kDataSets});
    for (int j = 0; j < n; ++j)
        if (CRSGraphCurveData* pCurve = graph.GetCurve(static_cast<std::size_t>(j)))
            FillCurve(*pCurve, kind, j, true);
}

// Shows the values of data set 0 for one method, or a single row that says why there are none. The
// checks run from the most general to the most specific: no result, too few points, too few points
// in the fit.
void CDubininReportType::FillInteractiveResults(CReportParamTable& table, bool bAstakhov) const
{
    const SDubininResults* r = GetResult(0);
    if (r == nullptr) {
        table.AddRow(CStr(6066), CStr(6067));
        return;
    }
    if (r->m_nCount < 2) {
        table.AddRow(CStr(), CStr(NDubinin::IDS_TOO_FEW_POINTS));
        return;
    }
    // Two points pass the check above but stop here. A line through two points fits them exactly
    // and leaves 2 - 2 = 0 degrees of freedom for the error shown beside the volume.
    if ((bAstakhov ? r->m_wDaFitCount : r->m_wDrFitCount) < 3) {
        table.AddRow(CStr(6066), CStr(6069));
        return;
    }
    const auto fs = [](double v, const CStr& s) { return FormatToStr(MakeFormat(CStr(u"%0.6f %s")) % v % s); };
    const double energy = bAstakhov ? r->m_dDaEnergy : r->m_dDrEnergy;
    const double capacity = bAstakhov ? r->m_dDaCapacity : r->m_dDrCapacity;
    const double volume = bAstakhov ? r->m_dDaVolume : r->m_dDrVolume;
    const double volumeError = bAstakhov ? r->m_dDaVolumeError : r->m_dDrVolumeError;
    const double area = bAstakhov ? r->m_dDaArea : r->m_dDrArea;
    table.AddRow(CStr(7132), fs(energy, CStr(6016)));
    // The capacity follows the active quantity unit, so both its value and its label are looked
    // up. The volume in the next row is printed as calculated, with a fixed unit text.
    table.AddRow(CStr(7145), fs(DVolumeAds(capacity).GetDisplayValue(), UnitLabel(GasAmountAdsorbed_T::Instance())));
    table.AddRow(CStr(7133), FormatToStr(MakeFormat(CStr(u"%0.6f %s %0.6f %s")) % volume % CStr(6040) % volumeError %
                                         CStr(3682)));
    table.AddRow(CStr(7127), fs(area, CStr(6005)));
    // The rows below describe the pore-size distribution, which the DR method does not produce.
    if (!bAstakhov)
        return;
    const CStr width = UnitLabel(SmallLength_T::Instance());
    table.AddRow(CStr(7128), fs(ToDisplay(r->m_dDaCharWidth, SmallLength_T::Instance()), width));
    // The label of the peak height has one text for ångström and one for every other active length
    // unit, while the value itself is converted by the unit table.
    const bool angstrom = CBaseUnits::Instance().GetActiveUnit(SmallLength_T::Instance()) == UNIT_ANGSTROM;
    table.AddRow(CStr(7130), fs(ToDisplay(r->m_dDaPeakHeight, SmallLength_Inv_T::Instance()),
                                CStr(angstrom ? 4202u : 4203u)));
    table.AddRow(CStr(7131), fs(ToDisplay(r->m_dDaModeWidth, SmallLength_T::Instance()), width));
}
