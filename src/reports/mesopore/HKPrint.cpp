// The printed Horvath-Kawazoe reports: the tabular report of the sample
// (three tables), the two plots with their overlays, the parameters page
// and the settings listing.
#include <algorithm>
#include <cmath>

#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ImportedPoreData.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/mesopore/PorePrintText.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"

namespace {

using NPorePrint::kGraphBottom;
using NPorePrint::kGraphBottomAfter;
using NPorePrint::kLeft;
using NPorePrint::kLink;
using NPorePrint::kRight;

constexpr UINT IDS_HK_TITLE_TABULAR = 7310;
constexpr UINT IDS_MAX_VOLUME = 7311;
constexpr UINT IDS_PRESSURE_AT_MAX = 7312;
constexpr UINT IDS_MEDIAN = 7313;
constexpr UINT IDS_POINT_RANGE = 7315;
constexpr UINT IDS_GAS_DIAMETER = 7316;
constexpr UINT IDS_GAS_SIGMA = 7320;
constexpr UINT IDS_SOLID_DIAMETER = 7322;
constexpr UINT IDS_SOLID_SIGMA = 7324;
constexpr UINT IDS_MODEL_SLIT = 7326;
constexpr UINT IDS_MODEL_CYLINDER = 7327;
constexpr UINT IDS_MODEL_SPHERE = 7330;
constexpr UINT IDS_WITH_CHENG_YANG = 7331;
constexpr UINT IDS_GAS_DENSITY = 7332;
constexpr UINT IDS_GAS_CONSTANT = 7333;
constexpr UINT IDS_SOLID_DENSITY = 7334;
constexpr UINT IDS_SOLID_CONSTANT = 7335;
constexpr UINT IDS_MONOLAYER = 7336;
constexpr UINT IDS_ENTERED = 7340;
constexpr UINT IDS_DENSITY_CONVERSION = 7341;
constexpr UINT IDS_TOO_FEW = 7370;
constexpr UINT IDS_INCOMPLETE = 7377;
constexpr UINT IDS_PER_CM2 = 7273;
constexpr UINT IDS_IP_UNIT = 6015;
constexpr UINT IDS_HK_VOLUME_UNIT = 4200;
constexpr UINT IDS_HK_TITLE_CUMULATIVE = 7360;
constexpr UINT IDS_HK_TITLE_DERIVATIVE = 7361;
constexpr UINT IDS_Y_CUMULATIVE = 7362;
constexpr UINT IDS_Y_DERIVATIVE = 7363;
constexpr UINT IDS_X_WIDTH = 7364;
constexpr UINT IDS_Y_SMOOTHED = 7365;
constexpr UINT IDS_HEAD_SMOOTHED = 7366;
// Base of a run of texts: the overlay's number is added to it, so overlay 2 reads text 7252. The
// texts must stay consecutive and in the order of the overlay values.
constexpr UINT IDS_OVERLAY_NAME = 7250;
constexpr UINT IDS_SMOOTHED_NAME = 7307;
constexpr UINT IDS_HK_OVERLAY_CAPTION = 6062;
constexpr UINT IDS_HK_FAILED_PREFIX = 6611;
constexpr UINT IDS_CHECK_LABEL = 9974;
constexpr UINT IDS_CHECK_FAIL = 10003;
constexpr UINT IDS_CHECK_NOTE = 10004;
constexpr UINT IDS_CHECK_PASS = 3220;
constexpr UINT IDS_HK_REPORT_NAME = 7221;
constexpr UINT IDS_YES = 3700;
constexpr UINT IDS_NO = 3701;
constexpr UINT IDS_TABULAR_NAME = 7226;
constexpr UINT IDS_CUMULATIVE_NAME = 7227;
constexpr UINT IDS_DERIVATIVE_NAME = 7228;
// Base indexed by the column's position in m_Columns, whereas IDS_COLUMN_KIND below is indexed by
// the column's kind. PrintOptions pairs the two in one row.
constexpr UINT IDS_COLUMN_LABEL = 8071;
constexpr UINT IDS_COLUMN_KIND = 7300;
constexpr UINT IDS_HK_OPT_OVERLAY = 8035;
constexpr UINT IDS_POLARIZABILITY_UNIT = 3684;

using reportprint::ApplyGrids;
using reportprint::Formatted;
using reportprint::LinkAfter;
using NPorePrint::FormatNumber;
using NPorePrint::PromptOf;
using NPorePrint::ToDisplay;
using NPorePrint::UnitLabelInForm;

CStr WidthLabel() { return UnitLabelInForm(SmallLength_T::Instance(), 1); }
double DisplayWidth(double w) { return ToDisplay(w, SmallLength_T::Instance()); }
// dV/dw per display length: a value per Å to a value per display unit.
double DisplayPerWidth(double d) { return ToDisplay(d, SmallLength_Inv_T::Instance()); }

CStr Printf2(const char16_t* pattern, double v, const CStr& s) { return FormatToStr(MakeFormat(CStr(pattern)) % v % s); }

// A pore width or molecular diameter in Å, shown 9 wide with 3 decimals in
// the display length unit.
CStr WidthText(double w) { return Printf2(u"%9.3f %s", DisplayWidth(w), WidthLabel()); }

// With both flags clear this answers markers, but BuildCurve hides such a curve, so the mode does
// not show.
std::uint8_t HKDrawMode(const HKPlotData& plot)
{
    const bool line = plot.SelectFlag(0) != 0;
    const bool markers = plot.SelectFlag(1) != 0;
    if (line && markers)
        return CRSGraphCurveData::kLineAndMarkers;
    return line ? CRSGraphCurveData::kLine : CRSGraphCurveData::kMarkers;
}

CStr PlotLabel(std::int32_t kind)
{
    if (kind == NHK::PLOT_CUMULATIVE)
        return CStr(IDS_CUMULATIVE_NAME);
    if (kind == NHK::PLOT_DERIVATIVE)
        return CStr(IDS_DERIVATIVE_NAME);
    return CStr(u"Problem in HK Print.");
}

} // namespace

// Slit is the fallback: a model value that is neither cylinder nor sphere gets the slit text.
CStr CHKReportType::ModelText() const
{
    return CStr(m_nPoreModel == HK_MODEL_CYLINDER ? IDS_MODEL_CYLINDER
                                                   : m_nPoreModel == HK_MODEL_SPHERE ? IDS_MODEL_SPHERE : IDS_MODEL_SLIT);
}

// ---- report ----------------------------------------------------------------------------------

CReportDataItemBase* CHKReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                GADList& dataSets, CReportDataItemBase* pAfter)
{
    // Runs before the data check, so its output is kept even when there is no data. A null answer
    // means there is no new item to follow and pAfter stays. The print methods here share this
    // chain: each takes the item to stand after and answers the last one it added.
    if (CReportDataItemBase* pLast = PrintParameters(dataSets, page, pAfter))
        pAfter = pLast;
    // The methods below rely on data set 0 being present; PrintPlot dereferences it without a
    // further test.
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    // Id 0 is the table, 3 the error output, and the ids between are plots shifted by one, so id 1
    // prints plot 0 and id 2 prints plot 1.
    const int id = SubReportId(nSubReport);
    if (id == 3)
        return DoError(page, model, pAfter);
    if (id == 0)
        return PrintTabular(page, model, pAfter);
    return PrintPlot(id - 1, page, model, dataSets, pAfter);
}

// Fills the report's columns from result 0 and its calculation; PrintTabular must call it before
// reading them. Widths and derivatives are stored already converted to display units, while
// pressures and quantities stay in stored units and are converted when the cells are written.
// Moving a conversion means changing both places, or the factor is applied twice or not at all.
bool CHKReportType::FillColumns()
{
    const HKResultData* pResult = GetResult(0);
    const HKCalcData* pCalc = GetCalc(0);
    if (pResult == nullptr || pCalc == nullptr || pResult->m_nCount < 2)
        return false;
    const std::size_t n = pResult->m_nCount;
    bool bOk = true;
    for (WORD c = 0; c < m_Columns.GetCount(); ++c) {
        CColumn<HKColumnEnum>& column = m_Columns.GetColumn(c);
        // A column that cannot be sized does not stop the others from being filled, but the answer
        // becomes false and PrintTabular then prints a message in place of the table.
        if (!column.Resize(n)) {
            bOk = false;
            continue;
        }
        // The index runs to the result's count, so m_points and the result arrays must hold at
        // least that many entries, with entry i of each describing the same point.
        for (std::size_t i = 0; i < n; ++i) {
            double v = 0.0;
            switch (column.GetKindWord()) {
            case NHK::COL_RELATIVE:
                v = pCalc->m_points[i].x;
                break;
            case NHK::COL_ABSOLUTE:
                // The absolute pressures may be fewer than the result's points; the rest show as
                // 0.
                v = i < pCalc->m_absPoints.size() ? pCalc->m_absPoints[i].x : 0.0;
                break;
            case NHK::COL_QUANTITY:
                v = pCalc->m_points[i].y;
                break;
            case NHK::COL_WIDTH:
                v = DisplayWidth(pResult->m_aWidths[i]);
                break;
            case NHK::COL_CUM_VOLUME:
                v = pResult->m_aVolumes[i];
                break;
            case NHK::COL_DERIVATIVE:
                v = DisplayPerWidth(pResult->m_aDerivatives[i]);
                break;
            default:
                break;
            }
            column.SetAt(i, v);
        }
    }
    return bOk;
}

CReportDataItemBase* CHKReportType::PrintTabular(CReportTypeData& page, CReportModel& model,
                                                 CReportDataItemBase* pAfter)
{
    const HKResultData* pResult = GetResult(0);
    const HKCalcData* pCalc = GetCalc(0);
    CReportParamTable head(&page, pAfter, CStr(IDS_HK_TITLE_TABULAR), kLeft, kRight, model);
    head.SetNarrowLayout();
    head.SetCenterValues();
    // Asking for the Cheng-Yang correction is not enough: its wording and the monolayer row appear
    // only when the Langmuir fit was valid too. Otherwise the heading names the pore model alone.
    // PrintPlot uses the same test, so table and plots agree.
    const bool bFit = m_nChengYang != 0 && pCalc != nullptr && pCalc->m_nLangmuirValid != 0;
    head.AddRow(CStr(), bFit ? CStr::Concat(ModelText(), CStr(IDS_WITH_CHENG_YANG)) : ModelText());
    // The null test on pResult is needed here because the check for a missing result comes only
    // afterwards. An incomplete result with fewer than two points thus gets both this row and the
    // too-few message.
    if (bFit && pResult != nullptr && pResult->m_nComplete == 0)
        head.AddRow(CStr(), Formatted(IDS_INCOMPLETE, UnitLabelInForm(GasRelativePressure_T::Instance(), 1)));
    // The early returns answer the heading table, so the message is still printed and later items
    // can be placed after it. Two points are the least that count as a result, the same limit as
    // in FillColumns and PrintPlot.
    if (pResult == nullptr || pCalc == nullptr || pResult->m_nCount < 2) {
        head.AddRow(CStr(), CStr(IDS_TOO_FEW));
        return &head.GetTableData();
    }
    if (!FillColumns()) {
        head.AddRow(CStr(), CStr(u"1080- Cannot generate one or more columns for Horvath-Kawazoe."));
        return &head.GetTableData();
    }
    // Decides which rows explain the interaction parameter: a computed one lists the surface
    // densities and constants of gas and solid, an entered one lists just the entered value.
    const bool bComputed = m_nIPSource != HK_IP_ENTERED;
    using C = HKCalcData;
    CReportParamTable values(&page, &head.GetTableData(), CStr(), kLeft, kRight, model);
    values.AddRow(CStr(IDS_MAX_VOLUME), Printf2(u"%.6f %s", pResult->m_dMaxVolume, CStr(IDS_HK_VOLUME_UNIT)));
    values.AddRow(CStr(IDS_PRESSURE_AT_MAX), FormatNumber(u"%.9f", pResult->m_dPressureAtMax));
    values.AddRow(CStr(IDS_MEDIAN), WidthText(pResult->m_dMedianWidth));
    // Takes the first and last points as the range without searching for the extremes, so it
    // depends on the points being in pressure order. The count test above is what lets front and
    // back be read.
    values.AddRow(CStr(IDS_POINT_RANGE), FormatToStr(MakeFormat(CStr(u"%5.3e to %5.3e")) % pCalc->m_points.front().x %
                                                     pCalc->m_points.back().x));
    if (bFit)
        values.AddRow(CStr(IDS_MONOLAYER),
                      Printf2(u"%.4f %s", ToDisplay(pCalc->m_dMonolayer, GasAmountAdsorbed_T::Instance()),
                              UnitLabelInForm(GasAmountAdsorbed_T::Instance(), 1)));
    values.AddBlankRow();
    const CStr perCm2(IDS_PER_CM2);
    values.AddRow(CStr(IDS_GAS_DIAMETER), WidthText(pCalc->Get(C::C_DG)));
    // The sigma rows for gas and solid are printed for the slit model alone; the two diameters are
    // printed for all models.
    if (m_nPoreModel == HK_MODEL_SLIT)
        values.AddRow(CStr(IDS_GAS_SIGMA), WidthText(pCalc->Get(C::C_SIGMA_G)));
    if (bComputed) {
        values.AddRow(CStr(IDS_GAS_DENSITY), Printf2(u"%0.3e %s", pCalc->Get(C::C_NS_G), perCm2));
        values.AddRow(CStr(IDS_GAS_CONSTANT), FormatNumber(u"%0.3e", pCalc->Get(C::C_AG)));
    }
    values.AddRow(CStr(IDS_SOLID_DIAMETER), WidthText(pCalc->Get(C::C_DA)));
    if (m_nPoreModel == HK_MODEL_SLIT)
        values.AddRow(CStr(IDS_SOLID_SIGMA), WidthText(pCalc->Get(C::C_SIGMA_A)));
    if (bComputed) {
        values.AddRow(CStr(IDS_SOLID_DENSITY), Printf2(u"%0.3e %s", pCalc->Get(C::C_NS_A), perCm2));
        values.AddRow(CStr(IDS_SOLID_CONSTANT), FormatNumber(u"%0.3e", pCalc->Get(C::C_AA)));
    } else {
        values.AddRow(CStr(IDS_ENTERED), Printf2(u"%0.2e %s", m_dEnteredIP, CStr(IDS_IP_UNIT)));
    }
    values.AddBlankRow();
    values.AddRow(CStr(IDS_DENSITY_CONVERSION), FormatNumber(u"%.7f", pCalc->m_dDensity));

    // Kind 0 marks a column that is not in use. The list maps a table column to its index in
    // m_Columns: with kinds 4, 0, 1 it holds 0 and 2, so table column 1 reads m_Columns column 2.
    // Counting first also gives the table its width.
    std::vector<WORD> shown;
    for (WORD i = 0; i < m_Columns.GetCount(); ++i)
        if (m_Columns.GetColumn(i).GetKindWord() != 0)
            shown.push_back(i);
    CReportColumnTable table(&page, &values.GetTableData(), CStr(), static_cast<std::uint16_t>(shown.size()), kLeft,
                             kRight, model);
    // Indexed by column kind, not by position, so the entries must follow the order of the kinds.
    // Entry 0 is a placeholder that keeps the others in place, as kind 0 is filtered out above.
    static constexpr std::array<int, NHK::COL_COUNT> kDecimals{6, 9, 5, 5, 3, 4, 4};
    for (std::size_t c = 0; c < shown.size(); ++c) {
        const CColumn<HKColumnEnum>& column = m_Columns.GetColumn(shown[c]);
        const WORD kind = column.GetKindWord();
        const int nc = static_cast<int>(c);
        CStr heading;
        // The unit named in a heading and the unit its values are converted to must come from the
        // same unit type, so a change here belongs in FillColumns or in the cell loop below as
        // well.
        switch (kind) {
        case NHK::COL_RELATIVE:
            heading = Formatted(7343, UnitLabelInForm(GasRelativePressure_T::Instance(), 1));
            break;
        case NHK::COL_ABSOLUTE:
            heading = Formatted(7344, UnitLabelInForm(GasPressure_T::Instance(), 1));
            break;
        case NHK::COL_QUANTITY:
            heading = Formatted(7345, UnitLabelInForm(GasAmountAdsorbed_T::Instance(), 1));
            break;
        case NHK::COL_WIDTH:
            heading = Formatted(7346, WidthLabel());
            break;
        case NHK::COL_CUM_VOLUME:
            heading = CStr(7350);
            break;
        case NHK::COL_DERIVATIVE:
            heading = Formatted(m_nSmoothed != 0 ? IDS_HEAD_SMOOTHED : 7351, WidthLabel());
            break;
        default:
            break;
        }
        table.AddCell(nc, heading);
        if (STableColumnInfo* pInfo = table.GetColumnInfo(nc)) {
            pInfo->SetJustifyRight();
            // The test keeps a kind beyond the table from reading past its end; such a column gets
            // 6 decimals.
            pInfo->SetDecimals(kind < NHK::COL_COUNT ? kDecimals[kind] : 6);
        }
        for (std::size_t r = 0; r < column.GetCount(); ++r) {
            double v = column.GetAt(r);
            if (kind == NHK::COL_RELATIVE)
                v = ToDisplay(v, GasRelativePressure_T::Instance());
            else if (kind == NHK::COL_ABSOLUTE)
                v = ToDisplay(v, GasPressure_T::Instance());
            else if (kind == NHK::COL_QUANTITY)
                v = ToDisplay(v, GasAmountAdsorbed_T::Instance());
            table.AppendDouble(nc, v);
        }
    }
    return &table.GetTableData();
}

// ---- plots -----------------------------------------------------------------------------------

CRSGraphCurveData& CHKReportType::BuildCurve(CReportModel& model, CReportGraphData& graph, const HKPlotData& plot,
                                             int nIndex, int nXAxis, int nYAxis) const
{
    // The two columns start empty and are reached later through the curve itself: FillCurve asks
    // it for its X and Y data sets. Building and filling are thus separate steps, which lets the
    // interactive graph be refilled without being rebuilt.
    CDataSetColumn& cx = model.NewColumn();
    CDataSetColumn& cy = model.NewColumn();
    CRSGraphCurveData& curve = graph.AddCurve(
        FormatToStr(MakeFormat(CStr(u"Horvath-Kawazoe Plot %d")) % nIndex), &cx, nXAxis, &cy, nYAxis);
    curve.SetBoolStyle(1);
    curve.SetDrawMode(HKDrawMode(plot));
    // A curve with neither line nor markers is still added to the graph, only hidden, so its
    // caption and data are set like those of a visible one.
    if (plot.SelectFlag(0) == 0 && plot.SelectFlag(1) == 0)
        curve.Hide();
    else
        curve.Show();
    // The same index picks the title number, the color and the marker. Index 0 is the sample's own
    // curve, so overlays start at 1 to look different from it.
    curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(static_cast<WORD>(nIndex))));
    curve.SetLineStyle(0);
    curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(nIndex))));
    return curve;
}

// Replaces the curve's points with one result. Quantity 1 plots the derivative and any other value
// the cumulative volume. The data set number serves only to ask whether that set failed; it does
// not choose the result.
void CHKReportType::FillCurve(CRSGraphCurveData& curve, int nQuantity, const HKResultData* pResult,
                              int nDataSet) const
{
    CDataSetColumn* px = curve.GetXDataSet();
    CDataSetColumn* py = curve.GetYDataSet();
    if (px == nullptr || py == nullptr)
        return;
    // Cleared before the result is tested, so a missing result or a failed data set leaves an
    // empty curve and not the points of an earlier fill.
    px->Clear();
    py->Clear();
    if (pResult == nullptr || IsFailed(nDataSet))
        return;
    for (std::size_t i = 0; i < pResult->m_nCount; ++i) {
        px->AppendDouble(DisplayWidth(pResult->m_aWidths[i]));
        // The derivative is a value per length, so it is converted with the inverse length unit:
        // when the displayed width becomes ten times smaller, the displayed derivative becomes ten
        // times larger. Volumes are plotted as stored.
        py->AppendDouble(nQuantity == 1 ? DisplayPerWidth(pResult->m_aDerivatives[i]) : pResult->m_aVolumes[i]);
    }
}

// Builds one plot in order: axes first, then the sample's own curve, then the overlay chosen in
// the plot's settings. The overlay branches exclude one another, so a plot shows one kind of
// overlay at a time. The graph is answered as the item for the next one to follow.
CReportDataItemBase* CHKReportType::PrintPlot(int nPlot, CReportTypeData& page, CReportModel& model,
                                              GADList& dataSets, CReportDataItemBase* pAfter)
{
    const HKPlotData& plot = GetPlot(nPlot);
    const HKResultData* pResult = GetResult(0);
    const HKCalcData* pCalc = GetCalc(0);
    if (pResult == nullptr || pResult->m_nCount < 2) {
        CReportParamTable note(&page, pAfter, CStr(), kLeft, kRight, model);
        note.AddRow(CStr(), CStr(IDS_TOO_FEW));
        return &note.GetTableData();
    }
    const std::int32_t kind = plot.m_nPlotKind;
    // Anything but a derivative plot draws the cumulative volume, matching the quantity numbers
    // that FillCurve expects.
    const int q = kind == NHK::PLOT_DERIVATIVE ? 1 : 0;
    CReportGraphData& graph = page.AddGraphItem();
    // The bottom edge depends on whether the graph stands first or follows another item, which
    // takes up part of the height.
    graph.SetRect(SReportRect{kLeft, 0, kRight, pAfter != nullptr ? kGraphBottomAfter : kGraphBottom}, true);
    LinkAfter(graph, pAfter, kLink);
    graph.SetTitle(kind == NHK::PLOT_CUMULATIVE   ? CStr(IDS_HK_TITLE_CUMULATIVE)
                   : kind == NHK::PLOT_DERIVATIVE ? CStr(IDS_HK_TITLE_DERIVATIVE)
                                                  : CStr());
    const bool bFit = m_nChengYang != 0 && pCalc != nullptr && pCalc->m_nLangmuirValid != 0;
    CStr sub = bFit ? CStr::Concat(ModelText(), CStr(IDS_WITH_CHENG_YANG)) : ModelText();
    if (bFit && pResult->m_nComplete == 0)
        sub = FormatToStr(MakeFormat(CStr(u"%s\n%s")) % sub %
                          Formatted(IDS_INCOMPLETE, UnitLabelInForm(GasRelativePressure_T::Instance(), 1)));
    graph.SetSubTitle(sub);
    const auto yCaption = [&](std::int32_t k) {
        if (k == NHK::PLOT_CUMULATIVE)
            return CStr(IDS_Y_CUMULATIVE);
        if (k == NHK::PLOT_DERIVATIVE)
            return Formatted(m_nSmoothed != 0 ? IDS_Y_SMOOTHED : IDS_Y_DERIVATIVE, WidthLabel());
        return CStr();
    };
    CRSGraphAxisData& xAxis =
        graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, Formatted(IDS_X_WIDTH, WidthLabel()));
    CRSGraphAxisData& yAxis = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, yCaption(kind));
    // Flag 2 governs the x axis and flag 3 the y axis. When set, the lower end is pinned at 0 and
    // only the upper end scales with the data.
    if (plot.SelectFlag(2) != 0) {
        xAxis.SetAutoScale(false, true);
        xAxis.SetMinimum(0.0);
    } else {
        // The stored limits may come in either order. The range is handed over sorted and the flag
        // keeps the direction: limits 20 and 5 give a range of 5 to 20 with flag 1, limits 5 and
        // 20 the same range with flag 0.
        const double a = plot.AxisLimits(0).x;
        const double b = plot.AxisLimits(1).x;
        xAxis.SetAutoScale(false, false);
        xAxis.SetRange(std::min(a, b), std::max(a, b));
        xAxis.SetFixedRangeFlag(a <= b ? 0 : 1);
    }
    if (plot.SelectFlag(3) != 0) {
        yAxis.SetAutoScale(false, true);
        yAxis.SetMinimum(0.0);
    } else {
        double lo = plot.AxisLimits(0).y;
        double hi = plot.AxisLimits(1).y;
        // Derivative limits go through the same conversion as the derivative points in FillCurve,
        // so that axis and curve agree in unit. Volume limits are used as they are, like the
        // volumes.
        if (kind == NHK::PLOT_DERIVATIVE) {
            lo = DisplayPerWidth(lo);
            hi = DisplayPerWidth(hi);
        }
        yAxis.SetAutoScale(false, false);
        yAxis.SetRange(lo, hi);
    }
    yAxis.SetFixedRangeFlag(0);
    ApplyGrids(xAxis, yAxis);
    graph.SetItemPlacement(2);

    const GAD& sample = *dataSets.GetAt(0);
    CRSGraphCurveData& own = BuildCurve(model, graph, plot, 0, CReportGraphData::kXAxis, CReportGraphData::kLeftAxis);
    FillCurve(own, q, pResult, 0);
    own.SetCaption(PromptOf(sample));
    const WORD overlay = static_cast<WORD>(plot.m_nOverlay);
    if (overlay == NHK::OV_OVERLAYS) {
        // Starts at 1 because data set 0 is already drawn as the sample's own curve, and stops at
        // kDataSets however many sets are passed in. The set's number is also the curve index, so
        // a null set leaves a gap: with set 2 missing, set 3 keeps the color of index 3.
        const int n = std::min(static_cast<int>(dataSets.GetCount()), kDataSets);
        for (int l = 1; l < n; ++l) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(l));
            if (pSet == nullptr)
                continue;
            CRSGraphCurveData& curve =
                BuildCurve(model, graph, plot, l, CReportGraphData::kXAxis, CReportGraphData::kLeftAxis);
            FillCurve(curve, q, GetResult(l), l);
            CStr name = pSet->GetSampleFile().GetName();
            // FillCurve left the curve of a failed set empty, but the curve stays in the graph so
            // that its caption can report the failure.
            const bool bFailed = IsFailed(l);
            if (bFailed)
                name = CStr::Concat(CStr(IDS_HK_FAILED_PREFIX), name);
            // The secured mode shows the prompt alone and leaves out the sample file's name. The
            // prefix was added to that name, so it is lost here and has to be put back below.
            CStr text = IsOptionKeyOn(kOptionKeySecuredMode)
                            ? PromptOf(*pSet)
                            : FormatToStr(MakeFormatFromId(IDS_HK_OVERLAY_CAPTION) % name % PromptOf(*pSet));
            // A failed overlay keeps its prefix in the secured mode too.
            if (bFailed && IsOptionKeyOn(kOptionKeySecuredMode))
                text = CStr::Concat(CStr(IDS_HK_FAILED_PREFIX), text);
            curve.SetCaption(text);
        }
    } else if (overlay == NHK::OV_CUMULATIVE || overlay == NHK::OV_DERIVATIVE) {
        CRSGraphAxisData& second = graph.AddAxis(
            CRSGraphAxisData::kRight, CReportGraphData::kRightAxis,
            kind == NHK::PLOT_CUMULATIVE ? CStr(IDS_Y_CUMULATIVE) : Formatted(IDS_Y_DERIVATIVE, WidthLabel()));
        second.SetFixedRangeFlag(0);
        ApplyGrids(xAxis, second);
        // A fresh settings object supplies the line and marker flags, so the overlay follows their
        // defaults and not the flags of the plot it lies on. BuildCurve reads only those flags, so
        // the kind set here does not choose the data; the quantity passed to FillCurve does.
        HKPlotData temp;
        temp.m_nPlotKind = overlay;
        CRSGraphCurveData& curve =
            BuildCurve(model, graph, temp, 1, CReportGraphData::kXAxis, CReportGraphData::kRightAxis);
        FillCurve(curve, overlay == NHK::OV_DERIVATIVE ? 1 : 0, pResult, 0);
        curve.SetCaption(overlay == NHK::OV_CUMULATIVE ? CStr(IDS_OVERLAY_NAME + 2)
                         : m_nSmoothed != 0            ? CStr(IDS_SMOOTHED_NAME)
                                                       : CStr(IDS_OVERLAY_NAME + 3));
    } else if (overlay >= NHK::OV_SLIT && overlay <= NHK::OV_SPHERE) {
        HKPlotData temp;
        temp.m_nPlotKind = overlay;
        CRSGraphCurveData& curve =
            BuildCurve(model, graph, temp, 1, CReportGraphData::kXAxis, CReportGraphData::kLeftAxis);
        // Overlay values 4 to 6 become model indexes 0 to 2, so the sphere, 6, reads model result
        // 2 and its caption text is 7256. The curve shows the plot's own quantity and can
        // therefore share the left axis.
        FillCurve(curve, q, GetModelResult(static_cast<WORD>(overlay - NHK::OV_SLIT)), 0);
        curve.SetCaption(CStr(IDS_OVERLAY_NAME + overlay));
    } else if (overlay == NHK::OV_IMPORTED) {
        IReportSample* pSample = sample.GetSample();
        // A missing sample or missing options gives a null pointer, and the cast of null, or of
        // options of another type, gives null as well. All these cases simply end without imported
        // curves.
        auto* pOptions =
            dynamic_cast<CReportOptionsSubset*>(pSample != nullptr ? pSample->GetReportOptions() : nullptr);
        if (pOptions != nullptr) {
            const CImportedPoreDataSetList& list = pOptions->GetImportedPoreData();
            for (std::size_t m = 0; m < list.GetCount(); ++m) {
                const CImportedPoreDataSet& set = list.GetAt(m);
                // The index is m + 1 because 0 belongs to the sample's own curve.
                CRSGraphCurveData& curve = AddOverlayCurve(graph, model, set.GetName(), CReportGraphData::kXAxis,
                                                           CReportGraphData::kLeftAxis, static_cast<WORD>(m + 1), 0, 0, 0);
                set.FillCurve(curve, CDistributionKind::FromTwoWay(q), true, m_nSmoothed != 0);
            }
        }
    }
    return &graph;
}

// ---- parameters page ----------------------------------------------------------------------------

bool CHKReportType::HasParameterRows(const GADList& dataSets) const
{
    const GAD* pSet = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    if (pSet == nullptr)
        return false;
    // Prefers the settings of the data set's own report of this type when choosing the points and
    // falls back on this report when the set has none or the cast fails.
    const CHKReportType* pOwn = dynamic_cast<const CHKReportType*>(pSet->GetReportType(GetReportCode()));
    GAD::PointTable points;
    pSet->GetPoints(points, 1, pOwn != nullptr ? *pOwn : *this);
    // One point is enough, and the limit itself counts: an x of 0.1 answers true, while a table
    // whose largest x is 0.0999 answers false.
    for (WORD k = 0; k < points.GetCount(); ++k)
        if (points.GetAt(k).x >= 0.1)
            return true;
    return false;
}

CReportDataItemBase* CHKReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                        GADList& dataSets, CReportDataItemBase* pAfter)
{
    // Getting back the same pointer means that no notice was added. A different one means the
    // report was not generated, and the notice then stands in place of the check table.
    CReportDataItemBase* pNot = PrintNotGenerated(dataSets, page, pAfter);
    if (pNot != pAfter)
        return pNot;
    CReportParamTable table(&page, pAfter, GetTitle(), kLeft, kRight, model);
    // True is the unfavorable answer here: it prints the failed check with its note, while false
    // prints the passed check with an empty note.
    if (HasParameterRows(dataSets))
        table.AddRowAndNote(CStr(IDS_CHECK_LABEL), CStr(IDS_CHECK_FAIL), CStr(IDS_CHECK_NOTE));
    else
        table.AddRowAndNote(CStr(IDS_CHECK_LABEL), CStr(IDS_CHECK_PASS), CStr());
    table.AddBlankRow();
    return &table.GetTableData();
}

// ---- settings listing ---------------------------------------------------------------------------

CReportDataItemBase* CHorvathKawazoe::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                   CReportDataItemBase* pAfter, bool bShow)
{
    // Lists the settings in sections chained through pLast: the general table first, then the
    // columns and the plots, these last two only when their sub-report is switched on. bShow is
    // handed on to each of them, so a new section must pass it too.
    CReportParamTable table(bShow, &page, pAfter, CStr(IDS_HK_REPORT_NAME), kLeft, kRight, model);
    const CHKPhysicalParams& params = GetPhysParams();
    const bool bComputed = m_nIPSource != HK_IP_ENTERED;
    table.AddRow(CStr(7278), ModelText());
    table.AddResRow(7277, m_nChengYang != 0 ? IDS_YES : IDS_NO);
    table.AddResRow(7276, m_nSmoothed != 0 ? IDS_YES : IDS_NO);
    table.AddBlankRow();
    table.AddRow(CStr(7230), FormatNumber(u"%.9f", m_range.GetLow()));
    table.AddRow(CStr(7231), FormatNumber(u"%.9f", m_range.GetHigh()));
    table.AddBlankRow();
    const CStr perCm2(IDS_PER_CM2);
    const auto sigma = [&](double s) {
        return FormatToStr(MakeFormat(CStr(u"%s %s")) % FormatNumber(u"%0.4f", DisplayWidth(s)) % WidthLabel());
    };
    // Polarizabilities and susceptibilities lie near 1e-24 and 1e-29 cm³:
    // they print in exponent form.
    const CPhysParameter& solid = params.GetAdsorbent(-1);
    table.AddRow(CStr(7263), solid.m_strName);
    table.AddRow(CStr(7265), WidthText(solid.m_dDiameter));
    table.AddRow(CStr(7270), sigma(solid.m_dSecondLength));
    // The dispersion values enter only a computed interaction parameter, so they are listed for
    // solid and gas only in that case. With an entered one, its value follows once, after the gas
    // rows.
    if (bComputed) {
        table.AddRow(CStr(7274), Printf2(u"%.3e %s", solid.m_dPolarizability, CStr(IDS_POLARIZABILITY_UNIT)));
        table.AddRow(CStr(7275), Printf2(u"%.3e %s", solid.m_dSusceptibility, CStr(IDS_POLARIZABILITY_UNIT)));
        table.AddRow(CStr(7272), Printf2(u"%.2e %s", solid.m_dDensity, perCm2));
    }
    const CPhysParameter& gas = params.GetAdsorbateByName(params.GetSelectedAdsorbate());
    table.AddRow(CStr(7264), params.GetSelectedAdsorbate());
    table.AddRow(CStr(7265), WidthText(gas.m_dDiameter));
    table.AddRow(CStr(7270), sigma(gas.m_dSecondLength));
    if (!bComputed) {
        table.AddBlankRow();
        table.AddRow(CStr(7271), Printf2(u"%.3e %s", m_dEnteredIP, CStr(IDS_IP_UNIT)));
    } else {
        table.AddRow(CStr(7274), Printf2(u"%.3e %s", gas.m_dPolarizability, CStr(IDS_POLARIZABILITY_UNIT)));
        table.AddRow(CStr(7275), Printf2(u"%.3e %s", gas.m_dSusceptibility, CStr(IDS_POLARIZABILITY_UNIT)));
        table.AddRow(CStr(7272), Printf2(u"%.2e %s", gas.m_dDensity, perCm2));
    }
    // Flag 0 belongs to the tabular report and flag j + 1 to plot j, the same numbering that
    // SubReportLines gives the editor. The on or off state is listed for all three, whether or not
    // details follow below.
    table.AddResRow(IDS_TABULAR_NAME, m_aFlags[0] != 0 ? IDS_YES : IDS_NO);
    for (int j = 0; j < 2; ++j)
        table.AddRow(PlotLabel(GetPlot(j).m_nPlotKind), CStr(m_aFlags[static_cast<std::size_t>(j + 1)] != 0 ? IDS_YES : IDS_NO));
    CReportDataItemBase* pLast = &table.GetTableData();
    if (m_aFlags[0] != 0) {
        CReportParamTable columns(bShow, &page, pLast, CStr(IDS_TABULAR_NAME), kLeft, kRight, model);
        // Unlike the printed table, this lists unused columns too. The label counts positions and
        // the text beside it follows the kind: with 7300 as base, a column of kind 4 reads text
        // 7304. A kind out of range leaves the text empty so that no unrelated string is loaded.
        for (WORD i = 0; i < m_Columns.GetCount(); ++i) {
            const WORD kind = m_Columns.GetColumn(i).GetKindWord();
            columns.AddRow(CStr(IDS_COLUMN_LABEL + i), kind < NHK::COL_COUNT ? CStr(IDS_COLUMN_KIND + kind) : CStr());
        }
        pLast = &columns.GetTableData();
    }
    for (int j = 0; j < 2; ++j) {
        if (m_aFlags[static_cast<std::size_t>(j + 1)] == 0)
            continue;
        const HKPlotData& plot = GetPlot(j);
        const CStr caption = PlotLabel(plot.m_nPlotKind);
        // The y unit has to match the plotted quantity, a volume or a volume per length. A plot of
        // another kind gets the invalid unit, as no conversion applies to it.
        const CUnitList yUnits = plot.m_nPlotKind == NHK::PLOT_CUMULATIVE   ? CUnitList(Volume_T::Instance())
                                 : plot.m_nPlotKind == NHK::PLOT_DERIVATIVE ? CUnitList(DifferentialVolume_T::Instance())
                                                                            : CUnitList(InvalidUnits_T::Instance());
        // The axis table takes its place after pLast and its answer becomes the new pLast, which
        // the overlay table then follows. Dropping the assignment would place both after the same
        // item.
        pLast = plot.AddAxisDataTable(&page, model, 0.5, pLast, CUnitList(SmallLength_T::Instance()), yUnits, caption,
                                      true, false, bShow);
        CReportParamTable overlay(bShow, &page, pLast, caption, kLeft, kRight, model);
        overlay.AddRow(CStr(IDS_HK_OPT_OVERLAY), CStr(IDS_OVERLAY_NAME + static_cast<WORD>(plot.m_nOverlay)));
        pLast = &overlay.GetTableData();
    }
    return pLast;
}

// ---- the interactive editor's graph and table ------------------------------------------------------

void CHKReportType::SetupInteractiveGraph(CReportGraphData& graph, CReportModel& model, GADList& dataSets)
{
    // Adds the axes and empty curves, then has FillInteractiveGraph supply the points. Curves are
    // matched by position only: cumulative then derivative for each data set, followed by the same
    // pair for each imported set. With two data sets and one imported set, curves 0 and 1 are the
    // first set, 2 and 3 the second, 4 and 5 the imported one. A change of order here must be made
    // there too.
    graph.SetRect(SReportRect{kLeft, 0, kRight, kGraphBottom}, true);
    graph.SetTitle(CStr(IDS_HK_TITLE_CUMULATIVE));
    CRSGraphAxisData& xAxis =
        graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, Formatted(IDS_X_WIDTH, WidthLabel()));
    xAxis.SetAutoScale(false, true);
    xAxis.SetMinimum(0.0);
    CRSGraphAxisData& volume = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, CStr(IDS_Y_CUMULATIVE));
    CRSGraphAxisData& derivative = graph.AddAxis(CRSGraphAxisData::kRight, CReportGraphData::kRightAxis,
                                                 Formatted(IDS_Y_DERIVATIVE, WidthLabel()));
    // Volume and derivative have separate axes because their scales differ; both start at 0 and
    // scale only at the upper end.
    for (CRSGraphAxisData* pAxis : {&volume, &derivative}) {
        pAxis->SetAutoScale(false, true);
        pAxis->SetMinimum(0.0);
        pAxis->SetFixedRangeFlag(0);
    }
    ApplyGrids(xAxis, volume);
    ApplyGrids(xAxis, derivative);
    volume.SetAxisColor(GetOverlayColor(0));
    volume.SetCaptionColor(GetOverlayColor(0));
    derivative.SetAxisColor(GetOverlayColor(1));
    derivative.SetCaptionColor(GetOverlayColor(1));
    const CStr cumulativeName(IDS_CUMULATIVE_NAME);
    const CStr derivativeName = Formatted(IDS_DERIVATIVE_NAME, WidthLabel());
    const int n = std::min(GetCalcCount(dataSets), kDataSets);
    // Both curves of a pair get the same index; the axis and the caption tell them apart.
    const auto add = [&](const CStr& caption, WORD nIndex) {
        AddOverlayCurve(graph, model, CStr::Concat(CStr::Concat(caption, u" : "), cumulativeName),
                        CReportGraphData::kXAxis, CReportGraphData::kLeftAxis, nIndex, 0, 0, 0);
        AddOverlayCurve(graph, model, CStr::Concat(CStr::Concat(caption, u" : "), derivativeName),
                        CReportGraphData::kXAxis, CReportGraphData::kRightAxis, nIndex, 0, 0, 0);
    };
    for (int i = 0; i < n; ++i)
        if (const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i)))
            add(PromptOf(*pSet), static_cast<WORD>(i));
    // Imported curves need both switches on and a first data set, since they are read from the
    // options of that set's sample.
    if (GetInteractiveOverlays() != 0 && GetShowImported() != 0 && dataSets.GetCount() > 0 &&
        dataSets.GetAt(0) != nullptr) {
        IReportSample* pSample = dataSets.GetAt(0)->GetSample();
        if (auto* pOptions =
                dynamic_cast<CReportOptionsSubset*>(pSample != nullptr ? pSample->GetReportOptions() : nullptr)) {
            const CImportedPoreDataSetList& list = pOptions->GetImportedPoreData();
            // Numbering goes on after the data sets: with n = 3 the first imported set gets index
            // 3. A null data set still uses up its number.
            for (std::size_t j = 0; j < list.GetCount(); ++j)
                add(list.GetAt(j).GetName(), static_cast<WORD>(n + static_cast<int>(j)));
        }
    }
    // Has to come last, since it fills only curves that already exist.
    FillInteractiveGraph(graph, dataSets);
}

// Refills the curves in place, walking them with one running counter c in the order in which
// SetupInteractiveGraph added them. It adds and removes none, and it stops at the curve count so
// that a shorter graph is not overrun.
void CHKReportType::FillInteractiveGraph(CReportGraphData& graph, GADList& dataSets) const
{
    const int n = std::min(GetCalcCount(dataSets), kDataSets);
    std::size_t c = 0;
    for (int i = 0; i < n && c < graph.GetCurveCount(); ++i) {
        // A null data set got no curves, so c must not advance; otherwise the sets after it would
        // be written into the wrong curves.
        if (dataSets.GetAt(static_cast<WORD>(i)) == nullptr)
            continue;
        // c moves on with q even when GetCurve answers null, which keeps the later pairs aligned.
        for (int q = 0; q < 2 && c < graph.GetCurveCount(); ++q, ++c)
            if (CRSGraphCurveData* pCurve = graph.GetCurve(c))
                FillCurve(*pCurve, q, GetResult(i), i);
    }
    // Having no curves left means that no imported ones were added, so the two switches need not
    // be tested again.
    if (c >= graph.GetCurveCount() || dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr)
        return;
    IReportSample* pSample = dataSets.GetAt(0)->GetSample();
    auto* pOptions = dynamic_cast<CReportOptionsSubset*>(pSample != nullptr ? pSample->GetReportOptions() : nullptr);
    if (pOptions == nullptr)
        return;
    const CImportedPoreDataSetList& list = pOptions->GetImportedPoreData();
    // Continues from the c reached above. If the list holds more sets than the graph has curves
    // for, the extra ones are left out.
    for (std::size_t j = 0; j < list.GetCount(); ++j)
        for (int q = 0; q < 2 && c < graph.GetCurveCount(); ++q, ++c)
            if (CRSGraphCurveData* pCurve = graph.GetCurve(c))
                list.GetAt(j).FillCurve(*pCurve, CDistributionKind::FromTwoWay(q), true, false);
}

// Answers label and value pairs for result 0. The three rows use the same texts and number formats
// as those in PrintTabular, so change them together to keep the editor and the printed report
// alike. Without a result there is one row made of two fixed texts, so the list is not empty.
std::vector<std::pair<CStr, CStr>> CHKReportType::InteractiveResultRows() const
{
    const HKResultData* pResult = GetResult(0);
    if (pResult == nullptr)
        return {{CStr(6066u), CStr(6068u)}};
    return {{CStr(IDS_MAX_VOLUME), Printf2(u"%.6f %s", pResult->m_dMaxVolume, CStr(IDS_HK_VOLUME_UNIT))},
            {CStr(IDS_PRESSURE_AT_MAX), FormatNumber(u"%.9f", pResult->m_dPressureAtMax)},
            {CStr(IDS_MEDIAN), WidthText(pResult->m_dMedianWidth)}};
}
