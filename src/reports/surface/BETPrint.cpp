// The printed BET report: the results and points tables, the BET plot, the
// isotherm with the BET model, the error page, the validation table and
// the settings listing.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/BETTransform.h"
#include "reports/surface/SurfacePrintSupport.h"

namespace {

// Page layout (hundredths of an inch) and links.
constexpr std::int32_t kBETTextLink = 6;
// Placed by itself on the page when fewer than two points were fitted; see PrintReport.
constexpr SReportRect kTooFewRect{30, 0, 775, 25};

// String ids of the printed pages.
constexpr UINT IDS_BET_TOO_FEW_FITTED = 6201;
constexpr UINT IDS_RESULTS_TITLE = 6220;
constexpr UINT IDS_BET_AREA = 6221;
constexpr UINT IDS_BET_AREA_UNIT = 6223;
constexpr UINT IDS_BET_SLOPE = 6224;
constexpr UINT IDS_BET_INTERCEPT = 6225;
constexpr UINT IDS_C = 6226;
constexpr UINT IDS_QM = 6227;
constexpr UINT IDS_BET_CORRELATION = 6230;
constexpr UINT IDS_SIGMA = 6231;
constexpr UINT IDS_SIGMA_UNIT = 6112;
constexpr UINT IDS_X_HEADER = 6233;
constexpr UINT IDS_BET_Q_HEADER = 6234;
constexpr UINT IDS_Y_HEADER = 6235;
constexpr UINT IDS_BET_PLUS_MINUS = 6236;
constexpr UINT IDS_BET_NO_FIT_LABEL = 6066;
constexpr UINT IDS_BET_NO_FIT_VALUE = 6068;
constexpr UINT IDS_BET_PLOT_TITLE = 6252;
constexpr UINT IDS_BET_ISOTHERM_TITLE = 6253;
constexpr UINT IDS_BET_X_AXIS = 6255;
constexpr UINT IDS_BET_AXIS = 6256;
constexpr UINT IDS_BET_MODEL = 6257;
constexpr UINT IDS_BET_OVERLAY_CAPTION = 6062;
constexpr UINT IDS_BET_NOT_FITTED = 6065;
constexpr UINT IDS_BET_FAILED_PREFIX = 6611;
constexpr UINT IDS_X_COLUMN = 6700;
constexpr UINT IDS_Y_COLUMN = 6702;
constexpr UINT IDS_BET_REPORT_NAME = 7525;
// Validation.
constexpr UINT IDS_C_LABEL = 9964;
constexpr UINT IDS_C_NEGATIVE = 9965;
constexpr UINT IDS_C_NEGATIVE_NOTE = 9966;
constexpr UINT IDS_C_HIGH = 9967;
constexpr UINT IDS_R_LOW = 9968;
constexpr UINT IDS_R_NOTE = 9970;
constexpr UINT IDS_AREA_LABEL = 9971;
constexpr UINT IDS_AREA_NEGATIVE = 9972;
constexpr UINT IDS_AREA_NOTE = 9973;
constexpr UINT IDS_RANGE_LABEL = 9974;
constexpr UINT IDS_RANGE_OUTSIDE = 9975;
constexpr UINT IDS_RANGE_NOTE = 9976;
// Settings listing.
constexpr UINT IDS_BET_OPT_TABLES = 8772;
constexpr UINT IDS_OPT_BET_PLOT = 8773;
constexpr UINT IDS_BET_OPT_ISOTHERM = 8774;
constexpr UINT IDS_BET_OPT_AUTO_X = 8776;
constexpr UINT IDS_BET_OPT_AUTO_Y = 8777;
constexpr UINT IDS_BET_OPT_OVERLAYS = 8778;
constexpr UINT IDS_BET_OPT_X_RANGE = 9000;
constexpr UINT IDS_BET_OPT_Y_RANGE = 9001;
constexpr UINT IDS_BET_OPT_FIT_RANGE = 9016;

// Validation limits.
constexpr double kHighC = 300.0;
// The limits are compared strictly: a correlation of exactly 0.9975 passes and 0.9974 gives a
// warning. The two pressures below equal the fit range that SetDefaults stores, 0.05 to 0.3.
constexpr double kBETLowestCorrelation = 0.9975;
constexpr double kLowestFitPressure = 0.05;
constexpr double kHighestFitPressure = 0.3;

// Curve styles.
constexpr std::uint8_t kBETLegendPlacement = 2;
constexpr float kNotFittedFade = 0.4f;
constexpr float kBETLineFade = 0.5f;

using reportprint::ApplyGrids;
using reportprint::Display;
using reportprint::Formatted;
using reportprint::LinkAfter;
using reportprint::UnitLabel;
using reportprint::UnitText;

// The two columns of a main curve, titled with 6700 and 6702.
std::pair<CDataSetColumn*, CDataSetColumn*> MainColumns(CReportModel& model)
{
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    x.SetCaption(Formatted(IDS_X_COLUMN, UnitLabel(GasRelativePressure_T::Instance())));
    y.SetCaption(Formatted(IDS_Y_COLUMN, UnitText<DVolumeAds>()));
    return {&x, &y};
}

// The points of an isotherm that a curve draws: from the first, up to the
// first one whose pressure falls below the one before or reaches 1.
std::size_t RisingCount(const std::vector<double>& x, std::size_t n)
{
    // Starting below zero lets a first pressure of 0 pass the falling test. An equal pressure
    // passes too: 0.1, 0.3, 0.3, 0.25 gives 3, and 0.5, 0.99, 1.0 gives 2, because 1.0 itself
    // stops the count.
    double previous = -1.0;
    std::size_t k = 0;
    for (; k < n && k < x.size(); ++k) {
        if (x[k] < previous || x[k] >= 1.0)
            break;
        previous = x[k];
    }
    return k;
}

} // namespace

// ---- sub-reports ---------------------------------------------------------------------------------

CReportDataItemBase* CBETReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                 GADList& dataSets, CReportDataItemBase* pAfter)
{
    // The parameter block is asked for first on each call, and pAfter takes what it returns. Each
    // item printed below is linked after the one before it, so the pointer has to be handed along
    // and returned even when nothing more is printed.
    pAfter = PrintParameters(dataSets, page, pAfter);
    // The error page goes out on sub-report 0 and returns before the pending flags are touched, so
    // the next calls still print the tables and plots. This matches GetSubReportTitle, which puts
    // the failure page at index 0.
    if (m_bFailed != 0 && nSubReport == 0)
        return DoError(page, model, pAfter);
    // PrintBETPlot and PrintIsothermPlot dereference data set 0 without a test of their own and
    // depend on this one.
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    // A straight line needs two points. With fewer, this text takes the place of tables and plots
    // alike, and no pending flag is cleared, so each further call prints the text again.
    if (m_fits[0].GetFittedPressures().size() < 2) {
        CReportTextData& text = page.AddTextItem();
        text.SetCaptionText(CStr(IDS_BET_TOO_FEW_FITTED));
        text.SetRect(kTooFewRect, true);
        LinkAfter(text, pAfter, kBETTextLink);
        return pAfter;
    }
    // nSubReport does not choose the page from here on. Each call prints the first sub-report that
    // is switched on and still pending: with all three on, three calls give the tables, the BET
    // plot and the isotherm in that order, and a fourth adds none of them. DoPlotReport sets the
    // flags again, so a pass between two calls would restart the order.
    if (m_w[OPT_TABLES] != 0 && m_aPending[0] != 0) {
        m_aPending[0] = 0;
        // Both tables share one sub-report and one pending flag; the points table is linked after
        // the results table. The cross section comes from the data set's properties, as the fit is
        // not asked for it.
        CReportDataItemBase* pTable =
            PrintResultsTable(page, model, pAfter, dataSets.GetAt(0)->GetProperty(GAD::PROP_CROSS_SECTION));
        return PrintPointsTable(page, model, pTable);
    }
    if (m_w[OPT_BET_PLOT] != 0 && m_aPending[1] != 0) {
        m_aPending[1] = 0;
        return PrintBETPlot(page, model, dataSets, pAfter);
    }
    if (m_w[OPT_ISOTHERM_PLOT] != 0 && m_aPending[2] != 0) {
        m_aPending[2] = 0;
        return PrintIsothermPlot(page, model, dataSets, pAfter);
    }
    return pAfter;
}

CReportDataItemBase* CBETReportType::PrintResultsTable(CReportTypeData& page, CReportModel& model,
                                                       CReportDataItemBase* pAfter, double dSigma)
{
    CReportParamTable table(&page, pAfter, CStr(IDS_RESULTS_TITLE), NSurfacePrint::kLeft, NSurfacePrint::kRight, model);
    AddResultRows(table, dSigma);
    return &table.GetTableData();
}

void CBETReportType::AddResultRows(CReportParamTable& table, double dSigma) const
{
    const CBETFit& fit = m_fits[0];
    // Five exact zeros stand for a fit that was not made. The tests are joined with and, so a real
    // fit with a zero intercept, say, still gets its full rows as long as one other value differs
    // from zero.
    if (fit.GetSlope() == 0.0 && fit.GetSlopeError() == 0.0 && fit.GetIntercept() == 0.0 &&
        fit.GetInterceptError() == 0.0 && fit.GetCorrelation() == 0.0) {
        table.AddResRow(IDS_BET_NO_FIT_LABEL, IDS_BET_NO_FIT_VALUE);
        return;
    }
    const CStr plusMinus(IDS_BET_PLUS_MINUS);
    table.AddTextRow(IDS_BET_AREA, FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f %s")) % fit.GetSurfaceArea() %
                                               plusMinus % fit.GetSurfaceAreaError() % CStr(IDS_BET_AREA_UNIT)));
    const CStr transformUnit = UnitText<DBETTransform>();
    // Slope and intercept are shown with the conversion and unit of the transform. That is right
    // for the slope as well, because relative pressure has no unit and the slope is a transform
    // divided by it.
    const auto lineRow = [&](UINT nLabel, double dValue, double dError) {
        table.AddTextRow(nLabel, FormatToStr(MakeFormat(CStr(u"%0.6f %s %0.6f %s")) %
                                             Display<DBETTransform>(dValue) % plusMinus %
                                             Display<DBETTransform>(dError) % transformUnit));
    };
    lineRow(IDS_BET_SLOPE, fit.GetSlope(), fit.GetSlopeError());
    lineRow(IDS_BET_INTERCEPT, fit.GetIntercept(), fit.GetInterceptError());
    table.AddDoubleRow(IDS_C, 6, fit.GetC());
    table.AddValueRow(IDS_QM, DVolumeAds(fit.GetQm()));
    table.AddDoubleRow(IDS_BET_CORRELATION, 7, fit.GetCorrelation());
    const CStr sigmaUnit(IDS_SIGMA_UNIT);
    table.AddDoubleRow(IDS_SIGMA, 4, dSigma, &sigmaUnit);
}

CReportDataItemBase* CBETReportType::PrintPointsTable(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter)
{
    CReportColumnTable table(&page, pAfter, CStr(), 3, NSurfacePrint::kLeft, NSurfacePrint::kRight, model);
    // The entries stand in column order, and the append calls at the end of this function use the
    // same order through the fixed indexes 0, 1 and 2. Moving an entry means moving its append
    // call too, or values would stand under a wrong heading and in a wrong format.
    const struct {
        CStr heading;
        std::int32_t nWidth;
        SNumberFormat format;
    } columns[] = {
        {Formatted(IDS_X_HEADER, UnitLabel(GasRelativePressure_T::Instance())), 90, DPressureRel().GetDisplayFormat()},
        {Formatted(IDS_BET_Q_HEADER, UnitText<DVolumeAds>()), 80, DVolumeAds().GetDisplayFormat()},
        {Formatted(IDS_Y_HEADER, UnitText<DBETTransform>()), 100,
         DBETTransform().GetDisplayFormat()},
    };
    for (int c = 0; c < 3; ++c) {
        table.AddCell(c, columns[c].heading);
        if (STableColumnInfo* pInfo = table.GetColumnInfo(c)) {
            pInfo->m_nColumnWidth = columns[c].nWidth;
            pInfo->SetJustifyRight();
            pInfo->SetNumberFormat(columns[c].format);
        }
    }
    const CBETFit& fit = m_fits[0];
    const std::vector<double>& x = fit.GetFittedPressures();
    const std::vector<double>& q = fit.GetFittedQuantities();
    const std::vector<double>& y = fit.GetFittedTransforms();
    // The loop ends with the shortest of the three arrays, so a row is filled in all columns or
    // not added.
    for (std::size_t k = 0; k < x.size() && k < q.size() && k < y.size(); ++k) {
        table.AppendDouble(0, Display<DPressureRel>(x[k]));
        table.AppendDouble(1, Display<DVolumeAds>(q[k]));
        table.AppendDouble(2, Display<DBETTransform>(y[k]));
    }
    return &table.GetTableData();
}

// ---- plots ------------------------------------------------------------------------------------------

void CBETReportType::ScaleXAxis(CRSGraphAxisData& axis, bool bAuto, double dFirst, double dSecond)
{
    // With automatic scaling the axis is left as the caller set it; both plots set their own
    // automatic mode before this call.
    if (bAuto)
        return;
    axis.SetAutoScale(false, false);
    // The range is handed over with the smaller end first, and the flag records that the two were
    // entered the other way round. Ends 0.35 and 0.05 become the range 0.05 to 0.35 with flag 1;
    // equal ends keep flag 0.
    if (dSecond < dFirst) {
        axis.SetRange(dSecond, dFirst);
        axis.SetFixedRangeFlag(1);
    } else {
        axis.SetRange(dFirst, dSecond);
        axis.SetFixedRangeFlag(0);
    }
}

CStr CBETReportType::OverlayName(const GAD& dataSet, int j) const
{
    const CStr name = dataSet.GetSampleFile().GetName();
    return GetFailureMark(j) != 0 ? CStr::Concat(CStr(IDS_BET_FAILED_PREFIX), name) : name;
}

CStr CBETReportType::OverlayCaption(const CStr& name, const CStr& prompt, bool bFailed)
{
    // In secured mode the sample name is left out of the caption. The failure prefix travels with
    // that name, so it has to be put before the prompt here; in the other branch bFailed is not
    // needed.
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        return bFailed ? CStr::Concat(CStr(IDS_BET_FAILED_PREFIX), prompt) : prompt;
    return FormatToStr(MakeFormatFromId(IDS_BET_OVERLAY_CAPTION) % name % prompt);
}

CReportGraphData* CBETReportType::PrintBETPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                               CReportDataItemBase* pAfter)
{
    CRSGraphAxisData* pX = nullptr;
    CRSGraphAxisData* pY = nullptr;
    CReportGraphData& graph = NSurfacePrint::NewGraph(
        page, pAfter, kBETTextLink, CStr(IDS_BET_PLOT_TITLE),
        Formatted(IDS_BET_X_AXIS, UnitLabel(GasRelativePressure_T::Instance())),
        Formatted(IDS_BET_AXIS, UnitText<DBETTransform>()), pX, pY);
    // The first flag of SetAutoScale is for the lower end and the second for the upper. Here the
    // lower end is held at 0 and the upper one follows the data.
    if (m_w[OPT_BET_AUTO_X] != 0) {
        pX->SetAutoScale(false, true);
        pX->SetMinimum(0.0);
    }
    // This call does its work for a fixed range alone. Points 0 and 1 of m_p hold the low and high
    // ends of this plot, points 2 and 3 those of the isotherm.
    ScaleXAxis(*pX, m_w[OPT_BET_AUTO_X] != 0, m_p[0].x, m_p[1].x);
    if (m_w[OPT_BET_AUTO_Y] != 0) {
        pY->SetAutoScale(false, true);
        pY->SetMinimum(0.0);
    } else {
        // The axis is in the chosen display unit, so the stored ends are converted here in the
        // same way as the plotted values. Relative pressure is passed on without such a step.
        pY->SetAutoScale(false, false);
        pY->SetRange(Display<DBETTransform>(m_p[0].y), Display<DBETTransform>(m_p[1].y));
    }
    pY->SetFixedRangeFlag(0);
    ApplyGrids(*pX, *pY);

    const GAD& sample = *dataSets.GetAt(0);
    CRSGraphCurveData& curve = AddBETPlotCurves(graph, model, 0, NSurfacePrint::PromptOf(sample));
    curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(0)));
    if (m_w[OPT_BET_OVERLAYS] != 0) {
        // Each data set drawn needs an entry in m_fits, so the count is capped at kFitCount. The
        // loop starts at 1 because data set 0 is the sample drawn above.
        const int n = std::min(static_cast<int>(dataSets.GetCount()), static_cast<int>(kFitCount));
        for (int j = 1; j < n; ++j) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
            if (pSet == nullptr)
                continue;
            const CStr name = OverlayName(*pSet, j);
            CRSGraphCurveData& overlay = AddBETPlotCurves(graph, model, j, name);
            overlay.SetColor(static_cast<std::int32_t>(GetOverlayColor(static_cast<WORD>(j))));
            overlay.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(j))));
            overlay.SetCaption(OverlayCaption(name, NSurfacePrint::PromptOf(*pSet), GetFailureMark(j) != 0));
        }
    }
    return &graph;
}

CRSGraphCurveData& CBETReportType::AddBETPlotCurves(CReportGraphData& graph, CReportModel& model, int nDataSet,
                                                    const CStr& caption, int nXAxis, int nYAxis)
{
    const std::size_t a = ClampFit(nDataSet);
    const CBETFit& fit = m_fits[a];
    const auto colour = GetOverlayColor(static_cast<WORD>(a));
    auto [pX, pY] = MainColumns(model);
    const std::vector<double>& fx = fit.GetFittedPressures();
    const std::vector<double>& fy = fit.GetFittedTransforms();
    for (std::size_t k = 0; k < fx.size() && k < fy.size(); ++k) {
        pX->AppendDouble(fx[k]);
        pY->AppendDouble(Display<DBETTransform>(fy[k]));
    }
    graph.SetItemPlacement(kBETLegendPlacement);
    CRSGraphCurveData& curve = graph.AddCurve(caption, pX, nXAxis, pY, nYAxis);
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetMarker(1);
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.SetLineStyle(0);
    curve.Show();

    // The points left out of the fit go into their own columns, because they need a colour and a
    // marker of their own. They become a sub-curve of the fitted points and are put on the same
    // two axes.
    CDataSetColumn& ox = model.NewColumn();
    CDataSetColumn& oy = model.NewColumn();
    const std::vector<double>& px = fit.GetOtherPressures();
    const std::vector<double>& py = fit.GetOtherTransforms();
    for (std::size_t k = 0; k < px.size() && k < py.size(); ++k) {
        ox.AppendDouble(px[k]);
        oy.AppendDouble(Display<DBETTransform>(py[k]));
    }
    auto owned = std::make_unique<CRSGraphCurveData>();
    owned->SetXData(&ox, nXAxis);
    owned->SetYData(&oy, nYAxis);
    CRSGraphCurveData& other = curve.AddSubCurve(std::move(owned));
    other.SetDrawMode(CRSGraphCurveData::kMarkers);
    other.SetLegendFlag(1);
    other.SetCaption(CStr(IDS_BET_NOT_FITTED));
    other.SetColor(static_cast<std::int32_t>(FadeColor(colour, kNotFittedFade)));
    other.SetLineStyle(0);
    // Data set 0 takes overlay marker 0. The others ask for the entry one past their own index:
    // for data set 2 the caller gives the fitted points the marker at 2, and these points get the
    // one at 3.
    other.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(a == 0 ? 0 : a + 1))));
    other.Show();

    // A slope of plus or minus the largest double stands for a fit without a line, and nothing is
    // drawn then. The slope and intercept are converted alike, so that the line runs through
    // points converted in the same way.
    if (std::fabs(fit.GetSlope()) != std::numeric_limits<double>::max()) {
        CRSGraphOverlayData& line = graph.AddLineOverlay(Display<DBETTransform>(fit.GetSlope()),
                                                         Display<DBETTransform>(fit.GetIntercept()), nXAxis, nYAxis);
        line.SetColor(static_cast<std::int32_t>(FadeColor(colour, kBETLineFade)));
        line.SetPenStyle(0);
        line.SetVisible(true);
    }
    return curve;
}

CReportGraphData* CBETReportType::PrintIsothermPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                                    CReportDataItemBase* pAfter)
{
    CRSGraphAxisData* pX = nullptr;
    CRSGraphAxisData* pY = nullptr;
    CReportGraphData& graph = NSurfacePrint::NewGraph(
        page, pAfter, kBETTextLink, CStr(IDS_BET_ISOTHERM_TITLE),
        Formatted(IDS_BET_X_AXIS, UnitLabel(GasRelativePressure_T::Instance())),
        Formatted(IDS_Y_COLUMN, UnitText<DVolumeAds>()), pX, pY);
    if (m_w[OPT_ISO_AUTO_X] != 0)
        pX->SetAutoScale(true, true);
    ScaleXAxis(*pX, m_w[OPT_ISO_AUTO_X] != 0, m_p[2].x, m_p[3].x);
    const std::vector<double>& q = m_fits[0].GetQuantities();
    // The upper end is set from the quantities of data set 0, with 5 percent of the summed sizes
    // of the two extremes added as a margin. For quantities from 10 to 200 it is 200 + 0.05 * (200
    // + 10) = 210.5, converted to the display unit last.
    if (m_w[OPT_ISO_AUTO_Y] != 0 && !q.empty()) {
        const DVolumeAds limits;
        double largest = limits.GetLowerLimit();
        double smallest = limits.GetUpperLimit();
        for (double v : q) {
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }
        pY->SetAutoScale(true, false);
        pY->SetMaximum(Display<DVolumeAds>(largest + 0.05 * (std::fabs(largest) + std::fabs(smallest))));
    } else if (m_w[OPT_ISO_AUTO_Y] != 0) {
        // Without quantities there is no maximum to work out, so both ends are automatic.
        pY->SetAutoScale(true, true);
    } else {
        pY->SetAutoScale(false, false);
        pY->SetRange(Display<DVolumeAds>(m_p[2].y), Display<DVolumeAds>(m_p[3].y));
    }
    pY->SetFixedRangeFlag(0);
    ApplyGrids(*pX, *pY);

    const GAD& sample = *dataSets.GetAt(0);
    CRSGraphCurveData& curve = AddIsothermCurves(graph, model, 0, NSurfacePrint::PromptOf(sample));
    curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(0)));
    if (m_w[OPT_ISO_OVERLAYS] != 0) {
        const int n = std::min(static_cast<int>(dataSets.GetCount()), static_cast<int>(kFitCount));
        for (int j = 1; j < n; ++j) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
            if (pSet == nullptr)
                continue;
            const CStr name = OverlayName(*pSet, j);
            CRSGraphCurveData& overlay = AddIsothermCurves(graph, model, j, name);
            overlay.SetColor(static_cast<std::int32_t>(GetOverlayColor(static_cast<WORD>(j))));
            overlay.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(j))));
            overlay.SetCaption(OverlayCaption(name, NSurfacePrint::PromptOf(*pSet), GetFailureMark(j) != 0));
        }
    }
    return &graph;
}

CRSGraphCurveData& CBETReportType::AddIsothermCurves(CReportGraphData& graph, CReportModel& model, int nDataSet,
                                                     const CStr& caption, int nXAxis, int nYAxis)
{
    const std::size_t a = ClampFit(nDataSet);
    const CBETFit& fit = m_fits[a];
    const std::vector<double>& x = fit.GetPressures();
    // A failed data set gets no points, but its curve is still added with its caption, so the
    // caller has a curve to style. Otherwise the drawn part ends where the pressure first falls,
    // so a desorption branch is left out.
    const std::size_t n = m_aFailed[a] != 0 ? 0 : RisingCount(x, fit.GetQuantities().size());

    auto [pX, pY] = MainColumns(model);
    for (std::size_t k = 0; k < n; ++k) {
        pX->AppendDouble(x[k]);
        pY->AppendDouble(Display<DVolumeAds>(fit.GetQuantities()[k]));
    }
    graph.SetItemPlacement(kBETLegendPlacement);
    CRSGraphCurveData& curve = graph.AddCurve(caption, pX, nXAxis, pY, nYAxis);
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.SetLineStyle(0);
    curve.Show();

    // The model curve uses the same pressures as the points and ends where they end. The second
    // loop test covers a fit whose model array is shorter, or empty.
    auto [pMx, pMy] = MainColumns(model);
    const std::vector<double>& model_q = fit.GetModelQuantities();
    for (std::size_t k = 0; k < n && k < model_q.size(); ++k) {
        pMx->AppendDouble(x[k]);
        pMy->AppendDouble(Display<DVolumeAds>(model_q[k]));
    }
    auto owned = std::make_unique<CRSGraphCurveData>();
    owned->SetXData(pMx, nXAxis);
    owned->SetYData(pMy, nYAxis);
    CRSGraphCurveData& bet = curve.AddSubCurve(std::move(owned));
    bet.SetDrawMode(CRSGraphCurveData::kLine);
    bet.SetBoolStyle(1);
    bet.SetColor(static_cast<std::int32_t>(FadeColor(GetOverlayColor(static_cast<WORD>(a)), kBETLineFade)));
    bet.SetLineStyle(0);
    bet.SetCaption(m_aFailed[a] != 0 ? caption
                                     : FormatToStr(MakeFormat(CStr(u"%s - %s")) % caption % CStr(IDS_BET_MODEL)));
    bet.Show();
    return curve;
}

// ---- validation -------------------------------------------------------------------------------------

int CBETReportType::CheckBETConstant(double dC)
{
    // Both tests are strict: 0 and 300 pass, -0.1 gives CHECK_NEGATIVE and 300.1 gives CHECK_HIGH.
    if (dC < 0.0)
        return CHECK_NEGATIVE;
    if (dC > kHighC)
        return CHECK_HIGH;
    return CHECK_OK;
}

// True means a warning here and in the two checks below, the reverse of what a check's name may
// suggest.
bool CBETReportType::CheckCorrelation(double dR) { return dR < kBETLowestCorrelation; }

bool CBETReportType::CheckSurfaceArea(double dArea) { return dArea < 0.0; }

bool CBETReportType::CheckFitRange(const std::vector<double>& fitted)
{
    // Looking at the first and last points is enough only while the fitted pressures rise. Points
    // from 0.05 to 0.3 pass, from 0.06 to 0.31 they do not. An empty list gives false, which is
    // why PrintParameterTable tests for it separately.
    return !fitted.empty() && (fitted.front() < kLowestFitPressure || fitted.back() > kHighestFitPressure);
}

bool CBETReportType::HasValidationWarnings(GADList& dataSets)
{
    // A pass marks every sub-report pending again; a check made while the
    // sub-reports print must not change which one prints next.
    const std::array<BYTE, 3> pending = m_aPending;
    // This is a full pass: it overwrites the fits and the failure marks as well and may add error
    // texts. Just the pending flags are put back.
    Calculate(dataSets);
    m_aPending = pending;
    const CBETFit& fit = m_fits[0];
    return CheckBETConstant(fit.GetC()) != CHECK_OK || CheckCorrelation(fit.GetCorrelation()) ||
           CheckSurfaceArea(fit.GetSurfaceArea()) || CheckFitRange(fit.GetFittedPressures());
}

// Though const, this call changes the fits and failure marks through the cast, so it must not be
// made on an object that was itself declared const.
bool CBETReportType::HasParameterRows(const GADList& dataSets) const
{
    // The framework asks through a const operation; the checks read the
    // fits of a fresh calculation.
    return const_cast<CBETReportType*>(this)->HasValidationWarnings(const_cast<GADList&>(dataSets));
}

CReportDataItemBase* CBETReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                         GADList& dataSets, CReportDataItemBase* pAfter)
{
    const std::array<BYTE, 3> pending = m_aPending;
    const WORD nCalculated = Calculate(dataSets);
    // Zero stands for a pass without a usable result. It must be tested before the rows below,
    // which read m_fits[0] without asking whether it is valid.
    if (nCalculated == 0) {
        CReportDataItemBase* pItem = PrintNotGenerated(dataSets, page, pAfter);
        m_aPending = pending;
        return pItem;
    }
    m_aPending = pending;
    CReportParamTable table(&page, pAfter, GetTitle(), NSurfacePrint::kLeft, NSurfacePrint::kRight, model);
    const CStr passed(kCheckPassedId);
    const CStr none;
    const CBETFit& fit = m_fits[0];
    // Each check from here on adds its row whether it passes or not, so the table shows what was
    // tested. The rows use the same check functions as HasValidationWarnings, which keeps the two
    // in agreement; a new check belongs in both.
    switch (CheckBETConstant(fit.GetC())) {
    case CHECK_NEGATIVE:
        table.AddRowAndNote(CStr(IDS_C_LABEL), CStr(IDS_C_NEGATIVE), CStr(IDS_C_NEGATIVE_NOTE));
        break;
    case CHECK_HIGH:
        table.AddRowAndNote(CStr(IDS_C_LABEL), CStr(IDS_C_HIGH), none);
        break;
    default:
        table.AddRowAndNote(CStr(IDS_C_LABEL), passed, none);
        break;
    }
    if (CheckCorrelation(fit.GetCorrelation()))
        table.AddRowAndNote(CStr(IDS_BET_CORRELATION), Formatted(IDS_R_LOW, CStr(IDS_BET_REPORT_NAME)),
                            CStr(IDS_R_NOTE));
    else
        table.AddRowAndNote(CStr(IDS_BET_CORRELATION), passed, none);
    if (CheckSurfaceArea(fit.GetSurfaceArea()))
        table.AddRowAndNote(CStr(IDS_AREA_LABEL), CStr(IDS_AREA_NEGATIVE), CStr(IDS_AREA_NOTE));
    else
        table.AddRowAndNote(CStr(IDS_AREA_LABEL), passed, none);
    // With no fitted points the row is left out, since CheckFitRange would return false and the
    // row would read as passed.
    if (!fit.GetFittedPressures().empty()) {
        if (CheckFitRange(fit.GetFittedPressures()))
            table.AddRowAndNote(CStr(IDS_RANGE_LABEL), CStr(IDS_RANGE_OUTSIDE), CStr(IDS_RANGE_NOTE));
        else
            table.AddRowAndNote(CStr(IDS_RANGE_LABEL), passed, none);
    }
    table.AddBlankRow();
    return &table.GetTableData();
}

// ---- settings listing -------------------------------------------------------------------------------

CReportDataItemBase* CBETReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                  CReportDataItemBase* pAfter, bool bShow)
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), NSurfacePrint::kLeft, NSurfacePrint::kRight, model);
    const auto yesNo = [&](UINT nLabel, int nWord) { table.AddYesNoRow(nLabel, m_w[static_cast<std::size_t>(nWord)] != 0); };
    // Serves both plots, which differ in their option words, their two corner points and the unit
    // of the vertical axis. A range row appears just when its axis is not automatic, because the
    // stored ends have no effect otherwise.
    const auto plotRows = [&](int nOverlays, int nAutoX, int nAutoY, const CZVPoint& low, const CZVPoint& high,
                              bool bQuantity) {
        yesNo(IDS_BET_OPT_OVERLAYS, nOverlays);
        yesNo(IDS_BET_OPT_AUTO_X, nAutoX);
        if (m_w[static_cast<std::size_t>(nAutoX)] == 0)
            table.AddRangeRow(IDS_BET_OPT_X_RANGE, DPressureRel(low.x), DPressureRel(high.x));
        yesNo(IDS_BET_OPT_AUTO_Y, nAutoY);
        if (m_w[static_cast<std::size_t>(nAutoY)] == 0) {
            if (bQuantity)
                table.AddRangeRow(IDS_BET_OPT_Y_RANGE, DVolumeAds(low.y), DVolumeAds(high.y));
            else
                table.AddRangeRow(IDS_BET_OPT_Y_RANGE, DBETTransform(low.y), DBETTransform(high.y));
        }
    };
    yesNo(IDS_BET_OPT_TABLES, OPT_TABLES);
    yesNo(IDS_OPT_BET_PLOT, OPT_BET_PLOT);
    if (m_w[OPT_BET_PLOT] != 0)
        plotRows(OPT_BET_OVERLAYS, OPT_BET_AUTO_X, OPT_BET_AUTO_Y, m_p[0], m_p[1], false);
    table.AddBlankRow();
    yesNo(IDS_BET_OPT_ISOTHERM, OPT_ISOTHERM_PLOT);
    if (m_w[OPT_ISOTHERM_PLOT] != 0)
        plotRows(OPT_ISO_OVERLAYS, OPT_ISO_AUTO_X, OPT_ISO_AUTO_Y, m_p[2], m_p[3], true);
    table.AddBlankRow();
    // The fit range is listed whether or not a plot is on, because it affects the tables and
    // results too.
    table.AddRangeRow(IDS_BET_OPT_FIT_RANGE, DPressureRel(m_dFitLow), DPressureRel(m_dFitHigh));
    table.AddBlankRow();
    return &table.GetTableData();
}
