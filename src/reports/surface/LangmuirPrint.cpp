// The printed Langmuir report: the sub-report list, the results and point
// tables, the Langmuir plot (p/Q against p with the fitted line) and the
// isotherm plot with the fitted Langmuir isotherm, for the sample and its
// overlays; the validation checks, the settings listing and the graph and
// table of the interactive editor.
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "numerics/SparsePolynomial.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/PressureRange.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/LangmuirReportType.h"

using namespace NFitPrint;
using reportprint::ApplyGrids;
using reportprint::LinkAfter;

namespace {

constexpr UINT IDS_ERRORS_TITLE = 23950;
constexpr UINT IDS_TABLES_TITLE = 23951;
constexpr UINT IDS_LANGMUIR_TITLE = 23952;
constexpr UINT IDS_LANGMUIR_ISOTHERM_TITLE = 23953;
constexpr UINT IDS_LANGMUIR_NO_FIT_LABEL = 6066;
constexpr UINT IDS_LANGMUIR_RESULTS = 6100;
constexpr UINT IDS_LANGMUIR_AREA = 6101;
constexpr UINT IDS_LANGMUIR_AREA_UNIT = 6005;
constexpr UINT IDS_LANGMUIR_SLOPE = 6104;
constexpr UINT IDS_LANGMUIR_INTERCEPT = 6105;
constexpr UINT IDS_CONSTANT = 6106;
constexpr UINT IDS_LANGMUIR_CAPACITY = 6227;
constexpr UINT IDS_LANGMUIR_CORRELATION = 6110;
constexpr UINT IDS_CROSS_SECTION = 6111;
constexpr UINT IDS_CROSS_SECTION_UNIT = 6112;
constexpr UINT IDS_PRESSURE = 23954;
constexpr UINT IDS_LANGMUIR_QUANTITY_HEADER = 6115;
constexpr UINT IDS_TRANSFORM_HEADER = 6116;
constexpr UINT IDS_LANGMUIR_PLOT = 6132;
constexpr UINT IDS_LANGMUIR_ISOTHERM_PLOT = 6133;
constexpr UINT IDS_OVERLAY_PLOT = 6134;
constexpr UINT IDS_TRANSFORM_AXIS = 6136;
constexpr UINT IDS_LANGMUIR_QUANTITY_AXIS = 6702;
constexpr UINT IDS_LANGMUIR_MODEL = 6137;
constexpr UINT IDS_LANGMUIR_OUTSIDE_FIT = 6065;
constexpr UINT IDS_LANGMUIR_OPT_TABLES = 8772;
constexpr UINT IDS_OPT_LANGMUIR = 23955;
constexpr UINT IDS_LANGMUIR_OPT_ISOTHERM = 23956;
constexpr UINT IDS_LANGMUIR_OPT_AUTO_X = 8776;
constexpr UINT IDS_LANGMUIR_OPT_AUTO_Y = 8777;
constexpr UINT IDS_LANGMUIR_OPT_OVERLAYS = 8778;
constexpr UINT IDS_LANGMUIR_OPT_X_RANGE = 9000;
constexpr UINT IDS_LANGMUIR_OPT_Y_RANGE = 9001;
constexpr UINT IDS_LANGMUIR_OPT_FIT_RANGE = 23957;
constexpr UINT IDS_CHECK_K = 9977;
constexpr UINT IDS_CHECK_K_FAILED = 9978;
constexpr UINT IDS_CHECK_K_NOTE = 9980;
constexpr UINT IDS_CHECK_R = 6230;
constexpr UINT IDS_CHECK_R_FAILED = 9968;
constexpr UINT IDS_CHECK_R_NOTE = 9970;
constexpr UINT IDS_CHECK_AREA = 23958;
constexpr UINT IDS_CHECK_AREA_FAILED = 9972;
constexpr UINT IDS_CHECK_AREA_NOTE = 9973;
constexpr std::int32_t kLangmuirTextLink = 6;
constexpr std::uint8_t kLangmuirPlacement = 2;
// Points outside the fit range and the fitted lines are drawn in faded versions of the data set's
// own colour, so they stay recognisable as belonging to it.
constexpr float kLangmuirOutsideFade = 0.4f;
constexpr float kLangmuirLineFade = 0.5f;
constexpr double kLangmuirLowestCorrelation = 0.9975;

CStr PressureText() { return Formatted(IDS_PRESSURE, UnitText<DPressureAbs>()); }

// The plot and the table show p/Q, the absolute pressure over the quantity
// adsorbed, in the pressure unit over the quantity's unit.
CStr TransformText(UINT nId)
{
    return Formatted(nId, CStr(u"p"), UnitText<DLangmuirTransform>());
}

CStr QuantityAxisText() { return Formatted(IDS_LANGMUIR_QUANTITY_AXIS, UnitText<DVolumeAds>()); }

} // namespace

// ---- sub-reports -----------------------------------------------------------------------------------------

int CLangmuirReportType::GetSubReportKind(int nIndex) const
{
    // The numbering of sub-reports depends on which of the three parts are switched on.
    // GetSubReportCount must pass the same flags in the same order, or count and kinds would
    // disagree.
    return m_pass.SubReportKind(m_wTable != 0, m_wLangmuirPlot != 0, m_wIsothermPlot != 0, nIndex);
}

int CLangmuirReportType::GetSubReportCount() const
{
    return m_pass.SubReportCount(m_wTable != 0, m_wLangmuirPlot != 0, m_wIsothermPlot != 0);
}

CStr CLangmuirReportType::GetSubReportTitle(int nIndex) const
{
    // Indexed by the kind, so the order here has to follow the kind values: errors, tables,
    // Langmuir plot, isotherm plot. A negative kind has no entry and takes the title of the whole
    // report.
    static constexpr UINT kTitles[4] = {IDS_ERRORS_TITLE, IDS_TABLES_TITLE, IDS_LANGMUIR_TITLE,
                                        IDS_LANGMUIR_ISOTHERM_TITLE};
    const int kind = GetSubReportKind(nIndex);
    return kind < 0 ? GetTitle() : CStr(kTitles[kind]);
}

// Prints one sub-report and returns the item that the next one is to be linked after. The error
// list is handled before the data check, so it can be printed even when there is no sample.
CReportDataItemBase* CLangmuirReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                      GADList& dataSets, CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pPrevious = PrintParameters(dataSets, page, pAfter);
    const int kind = GetSubReportKind(nSubReport);
    if (kind == KIND_ERRORS)
        return DoError(page, model, pAfter);
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    // With no matching sub-report only the parameter item printed above remains.
    if (kind < 0)
        return pPrevious;
    // Fills m_selectedP, m_transformed, m_fit and the derived results, which the table and plot
    // methods below read without calculating them again for the sample.
    CalculateSample(*dataSets.GetAt(0));
    // A line needs two points. With fewer, a text item takes the place of the table or plot and
    // becomes the item to link after.
    if (m_selectedP.size() < 2) {
        CReportTextData& text = page.AddTextItem();
        text.SetCaptionText(CStr(IDS_TOO_FEW_POINTS));
        text.SetRect(SReportRect{30, 0, kRight, 25}, true);
        LinkAfter(text, pPrevious, kLangmuirTextLink);
        return &text;
    }
    if (kind == KIND_TABLES)
        return PrintTables(page, model, pPrevious);
    // From here on selector 0 means the p/Q plot and 1 the isotherm plot.
    return PrintPlot(model, page, dataSets, pPrevious, kind == KIND_LANGMUIR_PLOT ? 0 : 1);
}

// ---- tables ------------------------------------------------------------------------------------------------

void CLangmuirReportType::AddResultTableRows(CReportParamTable& table) const
{
    // Used by both the printed table and the editor's result rows, so the two list the same
    // values. The slope of p/Q against p has the unit of 1/Q, hence DInverseVolume, while the
    // intercept has the unit of p/Q itself.
    const CStr areaUnit(IDS_LANGMUIR_AREA_UNIT);
    table.AddValueErrorRow(IDS_LANGMUIR_AREA, DSurfaceArea(m_dArea), DSurfaceArea(m_dAreaError), &areaUnit);
    table.AddValueErrorRow(IDS_LANGMUIR_SLOPE, DInverseVolume(m_fit.m_dSlope), DInverseVolume(m_fit.m_dSlopeError));
    table.AddValueErrorRow(IDS_LANGMUIR_INTERCEPT, DLangmuirTransform(m_fit.m_dIntercept),
                           DLangmuirTransform(m_fit.m_dInterceptError));
    table.AddValueRow(IDS_CONSTANT, DInversePressure(m_dK));
    table.AddValueRow(IDS_LANGMUIR_CAPACITY, DMonolayerCapacity(m_dVm));
    table.AddDoubleRow(IDS_LANGMUIR_CORRELATION, 6, m_fit.m_dCorrelation);
    const CStr sigmaUnit(IDS_CROSS_SECTION_UNIT);
    table.AddDoubleRow(IDS_CROSS_SECTION, 4, m_dSigma, &sigmaUnit);
}

CReportDataItemBase* CLangmuirReportType::PrintTables(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter)
{
    CReportParamTable results(&page, pAfter, CStr(IDS_LANGMUIR_RESULTS), kLeft, kRight, model);
    AddResultTableRows(results);

    // The point table is linked after the results table, not after pAfter, so that it follows the
    // results on the page.
    CReportColumnTable table(&page, &results.GetTableData(), CStr(), 3, kLeft, kRight, model);
    SetUpColumn(table, 0, PressureText(), 100, DPressureAbs().GetDisplayFormat());
    SetUpColumn(table, 1, Formatted(IDS_LANGMUIR_QUANTITY_HEADER, UnitText<DVolumeAds>()), 100,
                DVolumeAds().GetDisplayFormat());
    SetUpColumn(table, 2, TransformText(IDS_TRANSFORM_HEADER), 100, DLangmuirTransform().GetDisplayFormat());
    // The loop stops at the shorter of the two lists. m_selectedQ is read with the same index and
    // no check of its own, so it must run parallel to m_selectedP.
    for (std::size_t i = 0; i < m_selectedP.size() && i < m_transformed.size(); ++i) {
        const double p = m_selectedP[i];
        // Only points inside the fit range are listed; the plot still shows the others, faded.
        if (!PressureWithin(m_dFitLow, p, m_dFitHigh))
            continue;
        table.AppendDouble(0, Display<DPressureAbs>(p));
        table.AppendDouble(1, Display<DVolumeAds>(m_selectedQ[i]));
        table.AppendDouble(2, Display<DLangmuirTransform>(m_transformed[i]));
    }
    return &table.GetTableData();
}

// ---- plots -------------------------------------------------------------------------------------------------

void CLangmuirReportType::ScalePlotAxes(CRSGraphAxisData& x, CRSGraphAxisData& y, int nSelector) const
{
    // The cast gives both branches one type, so options refers to the stored settings. Selector 0
    // picks the Langmuir plot's options, any other value those of the isotherm plot.
    const CPlotData& options = nSelector == 0 ? static_cast<const CPlotData&>(m_plot) : m_data;
    const CZVPoint& low = options.AxisLimits(0);
    const CZVPoint& high = options.AxisLimits(1);
    if (options.SelectFlag(2) != 0) {
        // The Langmuir plot starts at 0; the isotherm plot is automatic at
        // both ends.
        x.SetAutoScale(nSelector != 0, true);
        if (nSelector == 0)
            x.SetMinimum(0.0);
    } else {
        x.SetAutoScale(false, false);
        // Limits are stored in internal units and converted here, just as the curve points are;
        // without this the axis would not match the data when another unit is active.
        x.SetRange(Display<DPressureAbs>(low.x), Display<DPressureAbs>(high.x));
    }
    if (options.SelectFlag(3) != 0) {
        y.SetAutoScale(nSelector != 0, true);
        if (nSelector == 0)
            y.SetMinimum(0.0);
    } else {
        y.SetAutoScale(false, false);
        // The y limits are p/Q in one plot and a quantity in the other, so each needs the
        // conversion of its own type.
        if (nSelector == 0)
            y.SetRange(Display<DLangmuirTransform>(low.y), Display<DLangmuirTransform>(high.y));
        else
            y.SetRange(Display<DVolumeAds>(low.y), Display<DVolumeAds>(high.y));
    }
    x.SetFixedRangeFlag(0);
    y.SetFixedRangeFlag(0);
    ApplyGrids(x, y);
}

// Draws the sample and, if flag 4 is set, its overlays. The sample must have been calculated by
// the caller, because its curve is filled from the current results. Returns null, not pAfter, when
// there is no sample.
CReportGraphData* CLangmuirReportType::PrintPlot(CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                                 CReportDataItemBase* pAfter, int nSelector)
{
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr)
        return nullptr;
    const CPlotData& options = nSelector == 0 ? static_cast<const CPlotData&>(m_plot) : m_data;
    const bool bOverlays = options.SelectFlag(4) != 0;
    const UINT nTitle =
        bOverlays ? IDS_OVERLAY_PLOT : (nSelector == 0 ? IDS_LANGMUIR_PLOT : IDS_LANGMUIR_ISOTHERM_PLOT);
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kLeft, 0, kRight, 630}, true);
    LinkAfter(graph, pAfter, kLangmuirTextLink);
    graph.SetTitle(CStr(nTitle));
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, PressureText());
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis,
                                        nSelector == 0 ? TransformText(IDS_TRANSFORM_AXIS) : QuantityAxisText());
    ScalePlotAxes(x, y, nSelector);
    graph.SetItemPlacement(kLangmuirPlacement);

    const GAD& sample = *dataSets.GetAt(0);
    // The sample's curve is filled before the overlay loop, since the loop overwrites the results
    // it is drawn from.
    CRSGraphCurveData& curve = AddDataSetCurves(model, graph, 0, PromptOf(sample), 1, 2, nSelector);
    if (nSelector == 0)
        FillLangmuirCurve(curve, sample);
    else
        FillIsothermCurve(curve, 0);
    curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(0)));
    if (bOverlays) {
        // Overlays start at 1 because data set 0 is the sample, and stop at kDataSets even if the
        // list is longer. A missing set is skipped but keeps its index, so the colours and markers
        // of later sets do not shift.
        const int n = std::min(static_cast<int>(dataSets.GetCount()), kDataSets);
        for (int j = 1; j < n; ++j) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
            if (pSet == nullptr)
                continue;
            // Replaces the results in this object, so each overlay has to be filled before the
            // next pass. After the loop the members describe the last overlay calculated, no
            // longer the sample.
            CalculateSample(*pSet);
            // Read after the calculation so that the caption reflects how this data set turned
            // out.
            const bool bFailed = m_pass.GetFailureMark(j) != 0;
            const CStr caption = OverlayCaption(pSet->GetSampleFile().GetName(), PromptOf(*pSet), bFailed);
            CRSGraphCurveData& overlay = AddDataSetCurves(model, graph, j, caption, 1, 2, nSelector);
            if (nSelector == 0)
                FillLangmuirCurve(overlay, *pSet);
            else
                FillIsothermCurve(overlay, j);
            overlay.SetColor(static_cast<std::int32_t>(GetOverlayColor(static_cast<WORD>(j))));
            // Takes the place of the common marker set in AddDataSetCurves, to tell overlays
            // apart.
            overlay.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(j))));
        }
    }
    return &graph;
}

// Builds the empty curve of one data set with its sub-curve; the Fill methods add the points. In
// the p/Q plot the sub-curve takes points outside the fit range and a fill band carries the fitted
// line. In the isotherm plot the sub-curve is the fitted model itself.
CRSGraphCurveData& CLangmuirReportType::AddDataSetCurves(CReportModel& model, CReportGraphData& graph, int nDataSet,
                                                         const CStr& caption, int nXAxis, int nYAxis, int nSelector)
{
    const COLORREF colour = GetOverlayColor(static_cast<WORD>(nDataSet));
    const CStr yName = nSelector == 0 ? TransformText(IDS_TRANSFORM_AXIS) : QuantityAxisText();
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    x.SetCaption(PressureText());
    y.SetCaption(yName);
    CRSGraphCurveData& curve = graph.AddCurve(caption, &x, nXAxis, &y, nYAxis);
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetLineStyle(0);
    curve.Show();
    if (nSelector == 0)
        curve.SetMarker(1);

    CDataSetColumn& sx = model.NewColumn();
    CDataSetColumn& sy = model.NewColumn();
    auto owned = std::make_unique<CRSGraphCurveData>();
    owned->SetXData(&sx, nXAxis);
    owned->SetYData(&sy, nYAxis);
    // Ownership of the sub-curve passes to the curve, so it is styled through the returned
    // reference; the local pointer is empty after the move.
    CRSGraphCurveData& sub = curve.AddSubCurve(std::move(owned));
    sub.SetLineStyle(0);
    sub.Show();
    if (nSelector == 0) {
        sub.SetMarker(0);
        sub.SetDrawMode(CRSGraphCurveData::kMarkers);
        sub.SetCaption(CStr(IDS_LANGMUIR_OUTSIDE_FIT));
        sub.SetLegendFlag(1);
        sub.SetColor(static_cast<std::int32_t>(FadeColor(colour, kLangmuirOutsideFade)));
        // Zeros are placeholders. The band is created here to receive its colour and pen, and
        // FillLangmuirCurve later replaces its function only.
        CRSGraphOverlayData& line = curve.AddFillBand(0.0, 0.0);
        line.SetColor(static_cast<std::int32_t>(FadeColor(colour, kLangmuirLineFade)));
        line.SetPenStyle(0);
        line.SetVisible(true);
    } else {
        sx.SetCaption(PressureText());
        sy.SetCaption(QuantityAxisText());
        sub.SetDrawMode(CRSGraphCurveData::kLine);
        sub.SetBoolStyle(1);
        // The model line is named after its data set, so each line can be matched to its markers
        // in the legend.
        sub.SetCaption(FormatToStr(MakeFormat(CStr(u"%s - %s")) % caption % CStr(IDS_LANGMUIR_MODEL)));
        sub.SetColor(static_cast<std::int32_t>(FadeColor(colour, kLangmuirLineFade)));
    }
    return curve;
}

// Splits the current results into points inside and outside the fit range and sets the fitted
// line. It reads whatever was calculated last, so CalculateSample for the same data set must come
// directly before it.
void CLangmuirReportType::FillLangmuirCurve(CRSGraphCurveData& curve, const GAD& dataSet) const
{
    CRSGraphCurveData* pSub = curve.GetSubCurve();
    // Both curves are emptied first because the editor fills the same ones again on each refresh.
    ClearCurvePoints(curve);
    if (pSub != nullptr)
        ClearCurvePoints(*pSub);
    // The range is taken from the settings that go with this data set, so an overlay is split by
    // that range even though the points lie in this object.
    const CLangmuirReportType& own = OwnSettings(dataSet);
    for (std::size_t i = 0; i < m_selectedP.size() && i < m_transformed.size(); ++i) {
        const double p = m_selectedP[i];
        const double x = Display<DPressureAbs>(p);
        const double y = Display<DLangmuirTransform>(m_transformed[i]);
        if (PressureWithin(own.m_dFitLow, p, own.m_dFitHigh))
            AppendCurvePoint(curve, x, y);
        else if (pSub != nullptr)
            AppendCurvePoint(*pSub, x, y);
    }
    // A slope of plus or minus the largest double, or fewer than two points, means there is no
    // line to draw. The points added above stay visible.
    if (std::fabs(m_fit.m_dSlope) == std::numeric_limits<double>::max() || m_selectedP.size() < 2)
        return;
    // The line in display coordinates: p/Q = a + b p.
    const double a = Display<DLangmuirTransform>(m_fit.m_dIntercept);
    // In display units p/Q is scaled by the pressure factor over the quantity factor, but p is
    // scaled by the pressure factor as well, so that factor cancels in the slope and only the
    // quantity factor remains. A slope of 0.02 becomes 0.01 if one stored quantity unit displays
    // as 2.
    const double b = m_fit.m_dSlope / Display<DVolumeAds>(1.0);
    // The argument order differs: the band takes slope then intercept, the polynomial constant
    // term then slope.
    if (curve.GetFillBand() == nullptr)
        curve.AddFillBand(b, a);
    else
        curve.GetFillBand()->SetFunction(BoundedPolynomial(SparsePolynomial(a, b)));
}

// Draws the measured isotherm as markers and the fitted one as the sub-curve, both at the same
// pressures.
void CLangmuirReportType::FillIsothermCurve(CRSGraphCurveData& curve, int nDataSet) const
{
    CRSGraphCurveData* pSub = curve.GetSubCurve();
    ClearCurvePoints(curve);
    if (pSub != nullptr)
        ClearCurvePoints(*pSub);
    // A data set whose calculation failed keeps two empty curves, as they were cleared above.
    if (m_pass.GetFailureMark(nDataSet) != 0)
        return;
    // Starts below zero so that a first point at pressure 0 is accepted.
    double previous = -1.0;
    for (std::size_t i = 0; i < m_isothermP.size(); ++i) {
        const double x = Display<DPressureAbs>(m_isothermP[i]);
        // Stops at the first fall in pressure, which leaves out a desorption branch. Pressures of
        // 100, 400, 760 and 500 give three points; two equal pressures in a row are both kept.
        if (x < previous)
            break;
        previous = x;
        AppendCurvePoint(curve, x, Display<DVolumeAds>(m_isothermQ[i]));
        // Fitted values are matched to the measured points by index, and a point without one is
        // drawn at 0.
        if (pSub != nullptr)
            AppendCurvePoint(*pSub, x, Display<DVolumeAds>(i < m_fitted.size() ? m_fitted[i] : 0.0));
    }
}

// ---- interactive editor ------------------------------------------------------------------------------------

void CLangmuirReportType::SetupInteractiveGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets)
{
    // Sets up titles, axes and one curve for each data set; RefreshInteractiveGraph later
    // calculates the sets and fills these curves.
    graph.SetTitle(CStr(IDS_LANGMUIR_PLOT));
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, PressureText());
    CRSGraphAxisData& y =
        graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, TransformText(IDS_TRANSFORM_AXIS));
    ScalePlotAxes(x, y, 0);
    const int n = std::min(GetCalcCount(dataSets), static_cast<int>(dataSets.GetCount()));
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        // A missing data set still gets a curve, with an empty caption, so that curve i belongs to
        // data set i. RefreshInteractiveGraph finds its curves by that index.
        AddOverlayCurve(graph, model, pSet != nullptr ? PromptOf(*pSet) : CStr(), 1, 2, static_cast<WORD>(i), 1, 1,
                        0);
    }
}

// Recalculates each data set and refills its curve. The count is worked out as in
// SetupInteractiveGraph, and the graph must have been set up by that method first.
void CLangmuirReportType::RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets)
{
    const int n = std::min(GetCalcCount(dataSets), static_cast<int>(dataSets.GetCount()));
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        CRSGraphCurveData* pCurve = graph.GetCurve(static_cast<std::size_t>(i));
        if (pSet == nullptr || pCurve == nullptr)
            continue;
        CalculateSample(*pSet);
        FillLangmuirCurve(*pCurve, *pSet);
    }
    // The results describe the sample again.
    if (n > 1 && dataSets.GetAt(0) != nullptr) {
        // After several sets the members hold the last one's results, so the sample is calculated
        // once more. Reporting is switched off meanwhile because the loop has already calculated
        // the sample with it in its normal state, and errors would be listed twice; the earlier
        // state is then restored.
        const bool bReporting = GetErrorList().IsErrorReporting();
        SetErrorReporting(false);
        CalculateSample(*dataSets.GetAt(0));
        SetErrorReporting(bReporting);
    }
}

void CLangmuirReportType::AddResultRows(CReportParamTable& table, GADList& dataSets)
{
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr)
        return;
    CalculateSample(*dataSets.GetAt(0));
    // Five values of exactly 0 are taken as a sign that no fit was made, so one message row
    // appears instead of a table of zeros.
    if (m_fit.m_dSlope == 0.0 && m_fit.m_dSlopeError == 0.0 && m_fit.m_dIntercept == 0.0 &&
        m_fit.m_dInterceptError == 0.0 && m_fit.m_dCorrelation == 0.0) {
        table.AddResRow(IDS_LANGMUIR_NO_FIT_LABEL, IDS_TOO_FEW_POINTS);
        return;
    }
    AddResultTableRows(table);
}

// ---- validation ----------------------------------------------------------------------------------------------

bool CLangmuirReportType::CheckLangmuirConstant(CReportParamTable* pTable) const
{
    // Like the other two checks, it returns true for a failure, and a null table means test only,
    // without printing. A constant of exactly 0 passes.
    const bool bFails = m_dK < 0.0;
    if (pTable != nullptr)
        pTable->AddRowAndNote(CStr(IDS_CHECK_K), CStr(bFails ? IDS_CHECK_K_FAILED : kCheckPassedId),
                              bFails ? CStr(IDS_CHECK_K_NOTE) : CStr());
    return bFails;
}

bool CLangmuirReportType::CheckCorrelation(CReportParamTable* pTable) const
{
    // The limit itself passes: 0.9975 is accepted and 0.9970 fails. The sign counts as well, so a
    // falling line with a correlation of -0.999 fails.
    const bool bFails = m_fit.m_dCorrelation < kLangmuirLowestCorrelation;
    if (pTable != nullptr)
        pTable->AddRowAndNote(CStr(IDS_CHECK_R),
                              bFails ? Formatted(IDS_CHECK_R_FAILED, CStr(u"Langmuir")) : CStr(kCheckPassedId),
                              bFails ? CStr(IDS_CHECK_R_NOTE) : CStr());
    return bFails;
}

bool CLangmuirReportType::CheckSurfaceArea(CReportParamTable* pTable) const
{
    // Only a negative area fails; an area of 0 passes.
    const bool bFails = Display<DSurfaceArea>(m_dArea) < 0.0;
    if (pTable != nullptr)
        pTable->AddRowAndNote(CStr(IDS_CHECK_AREA), CStr(bFails ? IDS_CHECK_AREA_FAILED : kCheckPassedId),
                              bFails ? CStr(IDS_CHECK_AREA_NOTE) : CStr());
    return bFails;
}

// True when at least one check fails. Although declared const, it runs the calculation and so
// replaces the results held in this object.
bool CLangmuirReportType::HasParameterRows(const GADList& dataSets) const
{
    auto& self = const_cast<CLangmuirReportType&>(*this);
    self.Calculate(const_cast<GADList&>(dataSets));
    // The null table keeps the checks from printing; they only give their verdicts here.
    const bool bK = CheckLangmuirConstant(nullptr);
    const bool bR = CheckCorrelation(nullptr);
    const bool bArea = CheckSurfaceArea(nullptr);
    return bK || bR || bArea;
}

CReportDataItemBase* CLangmuirReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                              GADList& dataSets, CReportDataItemBase* pAfter)
{
    // Getting back an item other than pAfter means that something was printed in place of the
    // checks, and the table is left out.
    CReportDataItemBase* pItem = PrintNotGenerated(dataSets, page, pAfter);
    if (pItem != pAfter)
        return pItem;
    CReportParamTable table(&page, pAfter, GetTitle(), kLeft, kRight, model);
    // The checks read the results as they stand and do not calculate, so the sample's results must
    // be current at this point. All three rows are printed, passed or failed, with a note only for
    // a failure.
    CheckLangmuirConstant(&table);
    CheckCorrelation(&table);
    CheckSurfaceArea(&table);
    table.AddBlankRow();
    return &table.GetTableData();
}

// ---- settings listing ----------------------------------------------------------------------------------------

CReportDataItemBase* CLangmuirReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                       CReportDataItemBase* pAfter, bool bShow)
{
    // Lists the settings alone and needs no data set or calculation.
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), kLeft, kRight, model);
    const CStr blank(u" ");
    table.AddYesNoRow(IDS_LANGMUIR_OPT_TABLES, m_wTable != 0);
    table.AddYesNoRow(IDS_OPT_LANGMUIR, m_wLangmuirPlot != 0);
    // The details of a plot are listed only if that plot is switched on.
    if (m_wLangmuirPlot != 0) {
        table.AddYesNoRow(IDS_LANGMUIR_OPT_OVERLAYS, m_plot.SelectFlag(4) != 0);
        table.AddYesNoRow(IDS_LANGMUIR_OPT_AUTO_X, m_plot.SelectFlag(2) != 0);
        // Limits are listed only for an axis that is not automatic, since ScalePlotAxes ignores
        // them otherwise.
        if (m_plot.SelectFlag(2) == 0)
            table.AddRangeRow(IDS_LANGMUIR_OPT_X_RANGE, DPressureAbs(m_plot.AxisLimits(0).x),
                              DPressureAbs(m_plot.AxisLimits(1).x));
        table.AddYesNoRow(IDS_LANGMUIR_OPT_AUTO_Y, m_plot.SelectFlag(3) != 0);
        if (m_plot.SelectFlag(3) == 0)
            table.AddRangeRow(IDS_LANGMUIR_OPT_Y_RANGE, DLangmuirTransform(m_plot.AxisLimits(0).y),
                              DLangmuirTransform(m_plot.AxisLimits(1).y));
    }
    table.AddRow(blank, blank);
    table.AddYesNoRow(IDS_LANGMUIR_OPT_ISOTHERM, m_wIsothermPlot != 0);
    if (m_wIsothermPlot != 0) {
        table.AddYesNoRow(IDS_LANGMUIR_OPT_OVERLAYS, m_data.SelectFlag(4) != 0);
        table.AddYesNoRow(IDS_LANGMUIR_OPT_AUTO_X, m_data.SelectFlag(2) != 0);
        if (m_data.SelectFlag(2) == 0)
            table.AddRangeRow(IDS_LANGMUIR_OPT_X_RANGE, DPressureAbs(m_data.AxisLimits(0).x),
                              DPressureAbs(m_data.AxisLimits(1).x));
        table.AddYesNoRow(IDS_LANGMUIR_OPT_AUTO_Y, m_data.SelectFlag(3) != 0);
        // Same scheme as for the Langmuir plot, but the y limits are quantities here and not p/Q,
        // so they need DVolumeAds.
        if (m_data.SelectFlag(3) == 0)
            table.AddRangeRow(IDS_LANGMUIR_OPT_Y_RANGE, DVolumeAds(m_data.AxisLimits(0).y),
                              DVolumeAds(m_data.AxisLimits(1).y));
    }
    table.AddRow(blank, blank);
    // Listed whichever plots are on, because the fit range also decides which points appear in the
    // table.
    table.AddRangeRow(IDS_LANGMUIR_OPT_FIT_RANGE, DPressureAbs(m_dFitLow), DPressureAbs(m_dFitHigh));
    table.AddRow(blank, blank);
    return &table.GetTableData();
}
