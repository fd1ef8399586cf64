// The printed alpha-s report: the error page, the results and point tables,
// the plot of quantity adsorbed against alpha-s with the fitted lines, the
// settings listing and the interactive editor's graph.
#include <cmath>
#include <limits>

#include "analysiscond/AnalysisCondValues.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "numerics/SparsePolynomial.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/SurfacePrintSupport.h"

// The micropore volume: liquid volume per mass, 4 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DMicroporeVolume, double);
HALDEN_FORMATTED_VALUE_BODY(DMicroporeVolume, double)
TFormatter<double>& DMicroporeVolume::Formatter()
{
    // The limits reach below zero because the volume is worked out from the fitted line's
    // intercept, which can be negative. The formatter is a local static, built on the first call
    // and shared by the later ones.
    static TFormatter<double> s_formatter(-9999.0, 9999.0, 0.0, SNumberFormat(9, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(VolumeSpecific_T::Instance()));
    return s_formatter;
}

namespace {

constexpr std::int32_t kAlphaSPlotLink = 12;
constexpr std::uint8_t kAlphaSLegendPlacement = 2;
// Passed to FadeColor for the fitted line and for the points outside the fit, so both stay in the
// data set's hue while the fitted markers keep the full colour.
constexpr float kFade = 0.4f;

// String ids of the printed pages.
constexpr UINT IDS_ALPHAS_TABLE = 9217;
constexpr UINT IDS_ALPHAS_PLOT = 9220;
// Serves both as the sub-report title and as the heading of the alpha-s axis and column, so a new
// text changes all of them.
constexpr UINT IDS_ALPHA_S = 9221;
constexpr UINT IDS_ALPHAS_QUANTITY_AXIS = 9222;
constexpr UINT IDS_ALPHAS_P_HEADER = 9223;
constexpr UINT IDS_ALPHAS_Q_HEADER = 9232;
constexpr UINT IDS_A_HEADER = 9233;
constexpr UINT IDS_FIT_HEADER = 9248;
constexpr UINT IDS_ALPHAS_SLOPE = 9234;
constexpr UINT IDS_ALPHAS_INTERCEPT = 9235;
constexpr UINT IDS_ALPHAS_CORRELATION = 9237;
constexpr UINT IDS_REFERENCE_NAME = 9240;
constexpr UINT IDS_FIT_RANGE = 9241;
constexpr UINT IDS_REFERENCE_AREA = 9246;
constexpr UINT IDS_SURFACE_AREA = 23244;
constexpr UINT IDS_MICROPORE_VOLUME = 23245;
constexpr UINT IDS_NO_SURFACE_AREA = 23247;
constexpr UINT IDS_DENSITY_FACTOR = 6761;
constexpr UINT IDS_ALPHAS_PLUS_MINUS = 6040;
constexpr UINT IDS_ALPHAS_NO_FIT_LABEL = 6066;
constexpr UINT IDS_ALPHAS_NO_FIT_VALUE = 6068;
constexpr UINT IDS_ALPHAS_OVERLAY_CAPTION = 6062;
constexpr UINT IDS_ALPHAS_NOT_FITTED = 6065;
constexpr UINT IDS_ALPHAS_FAILED_PREFIX = 6611;
constexpr UINT IDS_ALPHAS_OPT_AUTO_X = 8026;
constexpr UINT IDS_ALPHAS_OPT_AUTO_Y = 8027;
constexpr UINT IDS_ALPHAS_OPT_OVERLAYS = 8030;
constexpr UINT IDS_ALPHAS_OPT_X_RANGE = 8031;
constexpr UINT IDS_ALPHAS_OPT_Y_RANGE = 8032;

// The unit label is formatted anew on each call and put into the axis text, so the heading names
// the same unit list that the Display<DVolumeAds> conversions of the points work with.
CStr QuantityAxis()
{
    CStr label;
    CBaseUnits::Instance().FormatUnitLabel(label, DVolumeAds().GetUnitList(), 1);
    return NSurfacePrint::Formatted(IDS_ALPHAS_QUANTITY_AXIS, label);
}

} // namespace

// ---- sub-reports ---------------------------------------------------------------------------------

int CAlphaSReportType::GetSubReportCount() const { return m_run.GetSubReportCount(m_wTable, m_wPlot); }

CStr CAlphaSReportType::GetSubReportTitle(int nIndex) const
{
    return m_run.GetSubReportTitle(IDS_ALPHA_S, m_wTable, m_wPlot, nIndex);
}

// Maps a sub-report number to a page. A failed run puts the error page at 0 and moves the others
// up by one: with table and plot both on, 1 becomes 0 and prints the tables, 2 becomes 1 and
// prints the plot. With the table off, the first page after the error page is the plot. The number
// must lie below GetSubReportCount, since whatever is not the table page falls through to the
// plot.
CReportDataItemBase* CAlphaSReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                    GADList& dataSets, CReportDataItemBase* pAfter)
{
    const bool bFailed = m_run.GetFailureFlag() != 0;
    // The error page needs no data set, so it is handled before the check for one.
    if (bFailed && nSubReport == 0)
        return DoError(page, model, pAfter);
    // Both remaining pages dereference data set 0. Returning pAfter unchanged tells the caller
    // that nothing was added after it.
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    if (bFailed)
        --nSubReport;
    // The points, flags and fit are members that hold one data set at a time. PrintPointTable and
    // the first curve of PrintPlot read them without calculating, so they must be the sample's
    // from here on.
    CalculateAlphaS(*dataSets.GetAt(0));
    if (m_wTable != 0 && nSubReport == 0) {
        // The results table becomes the item after which the point table is placed, which keeps
        // the two in this order on the page.
        CReportDataItemBase* pResults = PrintResultsTable(page, model, pAfter, dataSets);
        return PrintPointTable(page, model, pResults);
    }
    return PrintPlot(page, model, dataSets, pAfter);
}

CReportDataItemBase* CAlphaSReportType::PrintResultsTable(CReportTypeData& page, CReportModel& model,
                                                          CReportDataItemBase* pAfter, GADList& dataSets)
{
    CReportParamTable table(&page, pAfter, CStr(IDS_ALPHAS_TABLE), NSurfacePrint::kLeft, NSurfacePrint::kRight, model);
    AddResultRows(table, dataSets);
    return &table.GetTableData();
}

// Calculates the sample again itself, so the rows are right even when the members last held an
// overlay's results. They hold the sample's results again afterwards.
void CAlphaSReportType::AddResultRows(CReportParamTable& table, GADList& dataSets)
{
    const GAD* pSample = dataSets.GetAt(0);
    if (pSample == nullptr)
        return;
    CalculateAlphaS(*pSample);
    const CLineFit& fit = m_lineFit;
    // Five figures that are all exactly zero stand for the absence of a line. One row then says
    // so, and no surface area or micropore volume is derived from the zeros.
    if (fit.m_dSlope == 0.0 && fit.m_dSlopeError == 0.0 && fit.m_dIntercept == 0.0 && fit.m_dInterceptError == 0.0 &&
        fit.m_dCorrelation == 0.0) {
        table.AddResRow(IDS_ALPHAS_NO_FIT_LABEL, IDS_ALPHAS_NO_FIT_VALUE);
        return;
    }
    const CStr plusMinus(IDS_ALPHAS_PLUS_MINUS);
    const CStr unit = NSurfacePrint::UnitText<DVolumeAds>();
    // Alpha-s has no unit, so the slope is a quantity per 1 of alpha-s and takes the same unit and
    // conversion as the intercept. A displayed value of 12.5 with an error of 0.25 prints as
    // 12.5000 and 0.2500, with the sign between them and the unit at the end.
    const auto lineRow = [&](UINT nLabel, double dValue, double dError) {
        table.AddTextRow(nLabel, FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f %s")) %
                                             NSurfacePrint::Display<DVolumeAds>(dValue) % plusMinus %
                                             NSurfacePrint::Display<DVolumeAds>(dError) % unit));
    };
    lineRow(IDS_ALPHAS_SLOPE, fit.m_dSlope, fit.m_dSlopeError);
    lineRow(IDS_ALPHAS_INTERCEPT, fit.m_dIntercept, fit.m_dInterceptError);
    table.AddDoubleRow(IDS_ALPHAS_CORRELATION, 6, fit.m_dCorrelation);
    // A reference area of zero, the default, leaves the row out altogether. With an area entered
    // the row is always there, and it carries a text instead of a number when the measured points
    // do not allow the quantity at the area pressure to be found.
    if (m_referenceArea.GetValue() > 0.0) {
        DSurfaceArea0 area;
        if (ComputeSurfaceArea(area))
            table.AddValueRow(IDS_SURFACE_AREA, area);
        else
            table.AddResRow(IDS_SURFACE_AREA, IDS_NO_SURFACE_AREA);
    }
    // The intercept is the quantity adsorbed at alpha-s zero; the sample's density factor turns it
    // into a liquid volume. With a factor of 0.0015 an intercept of 10 gives 0.0150. The stored
    // intercept is used, not the displayed one, because the value class does its own unit
    // conversion.
    const double factor = pSample->GetProperty(GAD::PROP_DENSITY_CONVERSION);
    table.AddValueRow(IDS_MICROPORE_VOLUME, DMicroporeVolume(factor * fit.m_dIntercept));
    table.AddDoubleRow(IDS_DENSITY_FACTOR, 7, factor);
}

// Lists every measured point, also those the reference curve does not cover, from the arrays left
// by the last CalculateAlphaS. That call must have been for the sample; nothing is calculated
// here.
CReportDataItemBase* CAlphaSReportType::PrintPointTable(CReportTypeData& page, CReportModel& model,
                                                        CReportDataItemBase* pAfter)
{
    CReportColumnTable table(&page, pAfter, m_strReferenceName, 4, NSurfacePrint::kLeft, NSurfacePrint::kRight, model);
    const CStr headings[4] = {
        NSurfacePrint::Formatted(IDS_ALPHAS_P_HEADER, NSurfacePrint::UnitText<DPressureRel>()),
        NSurfacePrint::Formatted(IDS_ALPHAS_Q_HEADER, NSurfacePrint::UnitText<DVolumeAds>()),
        CStr(IDS_A_HEADER),
        CStr(IDS_FIT_HEADER),
    };
    // Three formats for four columns: the last column holds only the fit mark, which is text and
    // is centred instead.
    const SNumberFormat formats[3] = {DPressureRel().GetDisplayFormat(), DVolumeAds().GetDisplayFormat(),
                                      DAlphaS().GetDisplayFormat()};
    for (int c = 0; c < 4; ++c) {
        table.AddCell(c, headings[c]);
        if (STableColumnInfo* pInfo = table.GetColumnInfo(c)) {
            if (c < 3) {
                pInfo->SetJustifyRight();
                pInfo->SetNumberFormat(formats[c]);
            } else {
                pInfo->SetJustifyCenter();
            }
        }
    }
    for (WORD i = 0; i < m_samplePoints.GetCount(); ++i) {
        const CZVPoint& point = m_samplePoints.GetAt(i);
        table.AppendDouble(0, NSurfacePrint::Display<DPressureRel>(point.x));
        table.AppendDouble(1, NSurfacePrint::Display<DVolumeAds>(point.y));
        // A point outside the reference curve has the placeholder -1 in m_alphaPoints, which must
        // not be printed as a result. NaN goes in instead of skipping the cell, so that the column
        // stays level with the pressures and quantities.
        table.AppendDouble(2, i < m_valid.GetCount() && m_valid.GetAt(i) != 0
                                  ? NSurfacePrint::Display<DAlphaS>(m_alphaPoints.GetAt(i).x)
                                  : std::numeric_limits<double>::quiet_NaN());
        // The star marks a point used for the line. The others get an empty text rather than no
        // entry, for the same row count.
        table.AppendValue(3, i < m_fitFlags.GetCount() && m_fitFlags.GetAt(i) != 0 ? CStr(u"*") : CStr());
    }
    return &table.GetTableData();
}

// ---- plot ---------------------------------------------------------------------------------------------

CReportDataItemBase* CAlphaSReportType::PrintPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                                  CReportDataItemBase* pAfter)
{
    // NewGraph sets both pointers, and they are dereferenced straight after it.
    CRSGraphAxisData* pX = nullptr;
    CRSGraphAxisData* pY = nullptr;
    CReportGraphData& graph = NSurfacePrint::NewGraph(page, pAfter, kAlphaSPlotLink, CStr(IDS_ALPHAS_PLOT),
                                                      CStr(IDS_ALPHA_S), QuantityAxis(), pX, pY);
    NSurfacePrint::ScaleX(*pX, m_plot);
    // The stored limits are in the base unit while the curves are added in the display unit, so
    // the y limits are converted. Alpha-s has no unit and needs no conversion.
    NSurfacePrint::ScaleY(*pY, m_plot, NSurfacePrint::Display<DVolumeAds>(m_plot.AxisLimits(0).y),
                          NSurfacePrint::Display<DVolumeAds>(m_plot.AxisLimits(1).y));
    NSurfacePrint::ApplyGrids(*pX, *pY);
    graph.SetItemPlacement(kAlphaSLegendPlacement);

    const CStr prompt = NSurfacePrint::PromptOf(*dataSets.GetAt(0));
    // Draws the results already in the members, which PrintReport calculated for data set 0. A
    // null return means no fitted curve was added, though points outside the fit may still have
    // been drawn under the caption passed in.
    if (CRSGraphCurveData* pCurve = AddDataSetCurves(model, graph, 0, 1, 2, prompt))
        pCurve->SetCaption(prompt);
    if (m_plot.SelectFlag(4) == 0)
        return &graph;
    // Data set 0 is the sample and is already drawn, so the overlays start at 1. The count is
    // capped at kDataSetCount.
    const int n = std::min(static_cast<int>(dataSets.GetCount()), kDataSetCount);
    for (int j = 1; j < n; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        if (pSet == nullptr)
            continue;
        // A data set with a failure mark is still drawn; only its caption gets the prefix.
        const bool bFailed = GetFailureMark(j) != 0;
        const CStr name = pSet->GetSampleFile().GetName();
        const CStr caption = bFailed ? CStr::Concat(CStr(IDS_ALPHAS_FAILED_PREFIX), name) : name;
        // Replaces the members with this overlay's results. After the loop they belong to the last
        // overlay drawn, so whoever needs the sample's fit next has to calculate it again.
        CalculateAlphaS(*pSet);
        CRSGraphCurveData* pCurve = AddDataSetCurves(model, graph, j, 1, 2, caption);
        if (pCurve == nullptr)
            continue;
        const CStr overlayPrompt = NSurfacePrint::PromptOf(*pSet);
        // With the secured mode key on, the caption set here is built from the prompt alone;
        // otherwise it combines the sample file's name with the prompt. The failure prefix is kept
        // in both cases.
        if (IsOptionKeyOn(kOptionKeySecuredMode))
            pCurve->SetCaption(bFailed ? CStr::Concat(CStr(IDS_ALPHAS_FAILED_PREFIX), overlayPrompt) : overlayPrompt);
        else
            pCurve->SetCaption(FormatToStr(MakeFormatFromId(IDS_ALPHAS_OVERLAY_CAPTION) % caption % overlayPrompt));
    }
    return &graph;
}

// Draws the data set whose results are in the members; nDataSet only picks the colour. The points
// are split into those used for the fit and the other valid ones, each with its own pair of
// columns. Returns the curve of fitted points, or null when there is none, even if the other
// points were drawn.
CRSGraphCurveData* CAlphaSReportType::AddDataSetCurves(CReportModel& model, CReportGraphData& graph, int nDataSet,
                                                       int nXAxis, int nYAxis, const CStr& caption)
{
    const CStr xHeader(IDS_ALPHA_S);
    const CStr yHeader = NSurfacePrint::Formatted(IDS_ALPHAS_QUANTITY_AXIS, NSurfacePrint::UnitText<DVolumeAds>());
    const auto columns = [&]() {
        CDataSetColumn& x = model.NewColumn();
        CDataSetColumn& y = model.NewColumn();
        x.SetCaption(xHeader);
        y.SetCaption(yHeader);
        return std::pair<CDataSetColumn*, CDataSetColumn*>(&x, &y);
    };
    // The shortest of the three arrays bounds the loops, so an index is good in each of them.
    const WORD n = std::min({m_alphaPoints.GetCount(), m_valid.GetCount(), m_fitFlags.GetCount()});
    auto [pOx, pOy] = columns();
    for (WORD i = 0; i < n; ++i) {
        // Points the reference curve does not cover are left out of both groups, which keeps their
        // -1 placeholders off the plot.
        if (m_valid.GetAt(i) != 0 && m_fitFlags.GetAt(i) == 0) {
            pOx->AppendDouble(m_alphaPoints.GetAt(i).x);
            pOy->AppendDouble(NSurfacePrint::Display<DVolumeAds>(m_alphaPoints.GetAt(i).y));
        }
    }
    const auto colour = static_cast<std::int32_t>(GetOverlayColor(static_cast<WORD>(nDataSet)));
    const auto faded = static_cast<std::int32_t>(FadeColor(GetOverlayColor(static_cast<WORD>(nDataSet)), kFade));

    CRSGraphCurveData* pFitted = nullptr;
    if (m_lineFit.m_bValid != 0 && m_alphaPoints.GetCount() > 1) {
        auto [pFx, pFy] = columns();
        for (WORD i = 0; i < n; ++i) {
            if (m_valid.GetAt(i) != 0 && m_fitFlags.GetAt(i) != 0) {
                pFx->AppendDouble(m_alphaPoints.GetAt(i).x);
                pFy->AppendDouble(NSurfacePrint::Display<DVolumeAds>(m_alphaPoints.GetAt(i).y));
            }
        }
        if (pFx->GetCount() > 0) {
            pFitted = &graph.AddCurve(caption, pFx, nXAxis, pFy, nYAxis);
            pFitted->SetDrawMode(CRSGraphCurveData::kMarkers);
            pFitted->SetColor(colour);
            pFitted->SetLineStyle(0);
            pFitted->SetMarker(1);
            pFitted->Show();
            // A slope as large as the largest double cannot be drawn as a line. The markers stay
            // and only the line is left out.
            if (std::fabs(m_lineFit.m_dSlope) != std::numeric_limits<double>::max()) {
                CRSGraphOverlayData& line =
                    graph.AddLineOverlay(NSurfacePrint::Display<DVolumeAds>(m_lineFit.m_dSlope),
                                         NSurfacePrint::Display<DVolumeAds>(m_lineFit.m_dIntercept), nXAxis, nYAxis);
                line.SetColor(faded);
                line.SetPenStyle(0);
                line.SetVisible(true);
            }
        }
    }
    if (pOx->GetCount() > 0) {
        // Beside a fitted curve the remaining points become its sub-curve, in the faded colour and
        // with a caption of their own. RefreshCurve relies on this split between curve and
        // sub-curve. Without a fitted curve they form a curve of their own in the full colour.
        if (pFitted != nullptr) {
            auto owned = std::make_unique<CRSGraphCurveData>();
            owned->SetXData(pOx, nXAxis);
            owned->SetYData(pOy, nYAxis);
            // The parent curve takes ownership, so the sub-curve is reached through the returned
            // reference; the local pointer is empty after the move.
            CRSGraphCurveData& other = pFitted->AddSubCurve(std::move(owned));
            other.SetDrawMode(CRSGraphCurveData::kMarkers);
            other.SetCaption(CStr(IDS_ALPHAS_NOT_FITTED));
            other.SetLegendFlag(1);
            other.SetColor(faded);
            other.SetLineStyle(0);
            other.Show();
        } else {
            CRSGraphCurveData& other = graph.AddCurve(caption, pOx, nXAxis, pOy, nYAxis);
            other.SetDrawMode(CRSGraphCurveData::kMarkers);
            other.SetColor(colour);
            other.SetLineStyle(0);
            other.Show();
        }
    }
    return pFitted;
}

// ---- interactive graph --------------------------------------------------------------------------------

void CAlphaSReportType::SetupInteractiveGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets)
{
    graph.SetTitle(CStr(IDS_ALPHAS_PLOT));
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, CStr(IDS_ALPHA_S));
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, QuantityAxis());
    NSurfacePrint::ScaleX(x, m_plot);
    NSurfacePrint::ScaleY(y, m_plot, NSurfacePrint::Display<DVolumeAds>(m_plot.AxisLimits(0).y),
                          NSurfacePrint::Display<DVolumeAds>(m_plot.AxisLimits(1).y));
    NSurfacePrint::ApplyGrids(x, y);
    graph.SetItemPlacement(0);
    const int n = std::min(GetCalcCount(dataSets), kDataSetCount);
    // Adds one curve for each index, also for a null data set, which gets an empty caption.
    // RefreshInteractiveGraph finds the curves by the same index, so skipping one here would shift
    // the points of all later sets to the wrong curve.
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        AddOverlayCurve(graph, model, pSet != nullptr ? NSurfacePrint::PromptOf(*pSet) : CStr(), 1, 2,
                        static_cast<WORD>(i), 1, 1, 0);
    }
}

// Recalculates and redraws each data set in turn, for instance after the fit range has changed.
// Afterwards the members hold the results of the last set refreshed, not necessarily the sample's.
void CAlphaSReportType::RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets)
{
    const int n = std::min(GetCalcCount(dataSets), kDataSetCount);
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        CRSGraphCurveData* pCurve = graph.GetCurve(static_cast<std::size_t>(i));
        if (pSet == nullptr || pCurve == nullptr)
            continue;
        CalculateAlphaS(*pSet);
        RefreshCurve(*pCurve);
    }
}

// Refills the columns the curve already has instead of making new ones. It takes the results from
// the members, so CalculateAlphaS must have run for this curve's data set just before.
void CAlphaSReportType::RefreshCurve(CRSGraphCurveData& curve)
{
    CDataSetColumn* pX = curve.GetXDataSet();
    CDataSetColumn* pY = curve.GetYDataSet();
    CRSGraphCurveData* pSub = curve.GetSubCurve();
    CDataSetColumn* pSx = pSub != nullptr ? pSub->GetXDataSet() : nullptr;
    CDataSetColumn* pSy = pSub != nullptr ? pSub->GetYDataSet() : nullptr;
    // All columns are emptied before any is filled, so a point that has moved in or out of the fit
    // range does not stay behind in its old group. A curve without a sub-curve gives null pointers
    // here.
    for (CDataSetColumn* pColumn : {pX, pY, pSx, pSy})
        if (pColumn != nullptr)
            pColumn->Clear();
    const WORD n = std::min({m_alphaPoints.GetCount(), m_valid.GetCount(), m_fitFlags.GetCount()});
    for (WORD i = 0; i < n; ++i) {
        if (m_valid.GetAt(i) == 0)
            continue;
        const bool bFitted = m_fitFlags.GetAt(i) != 0;
        CDataSetColumn* pTx = bFitted ? pX : pSx;
        CDataSetColumn* pTy = bFitted ? pY : pSy;
        // Without a sub-curve there is no place for the points outside the fit, and they are
        // dropped.
        if (pTx == nullptr || pTy == nullptr)
            continue;
        pTx->AppendDouble(m_alphaPoints.GetAt(i).x);
        pTy->AppendDouble(NSurfacePrint::Display<DVolumeAds>(m_alphaPoints.GetAt(i).y));
    }
    // The constant term comes first: a displayed intercept of 3 and slope of 10 make 3 + 10x. For
    // the slope that cannot be drawn, the band keeps its former function.
    if (std::fabs(m_lineFit.m_dSlope) != std::numeric_limits<double>::max())
        if (CRSGraphOverlayData* pBand = curve.GetFillBand())
            pBand->SetFunction(
                BoundedPolynomial(SparsePolynomial(NSurfacePrint::Display<DVolumeAds>(m_lineFit.m_dIntercept),
                                                   NSurfacePrint::Display<DVolumeAds>(m_lineFit.m_dSlope))));
}

// ---- settings listing ---------------------------------------------------------------------------------

CReportDataItemBase* CAlphaSReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                     CReportDataItemBase* pAfter, bool bShow)
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), NSurfacePrint::kLeft, NSurfacePrint::kRight, model);
    table.AddTextRow(IDS_REFERENCE_NAME, m_strReferenceName);
    table.AddRangeRow(IDS_FIT_RANGE, DAlphaS(m_dFitLow), DAlphaS(m_dFitHigh));
    table.AddValueRow(IDS_REFERENCE_AREA, m_referenceArea);
    table.AddYesNoRow(IDS_ALPHAS_TABLE, m_wTable != 0);
    table.AddYesNoRow(IDS_ALPHAS_PLOT, m_wPlot != 0);
    // The plot's settings are listed only when the plot is on, and an axis range only when that
    // axis does not scale itself, since the stored limits have no effect otherwise.
    if (m_wPlot != 0) {
        table.AddYesNoRow(IDS_ALPHAS_OPT_OVERLAYS, m_plot.SelectFlag(4) != 0);
        table.AddYesNoRow(IDS_ALPHAS_OPT_AUTO_X, m_plot.SelectFlag(2) != 0);
        if (m_plot.SelectFlag(2) == 0)
            table.AddRangeRow(IDS_ALPHAS_OPT_X_RANGE, DAlphaS(m_plot.AxisLimits(0).x), DAlphaS(m_plot.AxisLimits(1).x));
        // The two entries of AxisLimits are the low and high corners of the plot: their x parts
        // hold the alpha-s range, their y parts the quantity range.
        table.AddYesNoRow(IDS_ALPHAS_OPT_AUTO_Y, m_plot.SelectFlag(3) != 0);
        if (m_plot.SelectFlag(3) == 0)
            table.AddRangeRow(IDS_ALPHAS_OPT_Y_RANGE, DVolumeAds(m_plot.AxisLimits(0).y),
                              DVolumeAds(m_plot.AxisLimits(1).y));
    }
    return &table.GetTableData();
}
