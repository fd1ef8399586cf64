// The printed MP-method report: the error page, the tabular report (the
// thickness curve's formula, S0 and the density factor, and up to six
// columns of the distribution of data set 0) and up to four plots of a
// cumulative or per-thickness quantity against the interval's upper
// boundary, with the overlay samples, a second quantity of the sample or
// the sample's imported pore-size distributions drawn over them.
#include <algorithm>
#include <cstdio>

#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ImportedPoreData.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/mesopore/MPMethodReportType.h"
#include "reports/mesopore/PorePrintText.h"
#include "reports/mesopore/ThicknessFormula.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"

using reportprint::ApplyGrids;
using reportprint::LinkAfter;
using reportprint::UnitLabel;

namespace {

constexpr std::int32_t kMPLeft = 75;
constexpr std::int32_t kMPRight = 775;
constexpr std::int32_t kMPLink = 6;
constexpr UINT IDS_MP_VOLUME_UNIT = 6004;
constexpr UINT IDS_MP_AREA_UNIT = 6005;
constexpr UINT IDS_PER_ANGSTROM = 4202;
constexpr UINT IDS_PER_NANOMETRE = 4203;
constexpr UINT IDS_MP_OVERLAY_CAPTION = 6062;
constexpr UINT IDS_MP_FAILED_PREFIX = 6611;
// Column titles by kind 1 to 9 (0 for a kind without title).
constexpr UINT kColumnTitleIds[10] = {0, 7441, 7442, 7443, 7444, 7445, 7446, 0, 7447, 7448};
constexpr UINT IDS_MP_X_AXIS = 7449;
constexpr UINT IDS_VOLUME_AXIS = 7497;
constexpr UINT IDS_AREA_AXIS = 7498;
constexpr UINT IDS_S0 = 7459;
constexpr UINT IDS_MP_DENSITY = 7499;
constexpr const char16_t* kColumnFailure = u"1080- Cannot generate one or more columns for M-P.";

using NPorePrint::PromptOf;
using NPorePrint::ToDisplay;

// The y quantity of plot type e (0 cumulative volume, 1 dV/dt, 2
// cumulative area, 3 dS/dt) at interval k of a result, in display units.
double PlotValue(const SMPResult& r, int e, int k)
{
    // The A arrays are numbered from 1. The two derivatives are converted from per-length storage
    // to the active length unit, while the cumulative sums go out as stored. PrintPlot converts y
    // limits by the same split, so the two must change together.
    switch (e) {
    case 1:
        return ToDisplay(r.A(6, k), SmallLength_Inv_T::Instance());
    case 2:
        return r.A(2, k);
    case 3:
        return ToDisplay(r.A(3, k), SmallLength_Inv_T::Instance());
    default:
        return r.A(5, k);
    }
}

// Picks the caption text by the active SmallLength_T unit: the per-angstrom text for
// UNIT_ANGSTROM, the per-nanometre text for whatever else is active.
CStr PerLengthUnit()
{
    return CStr(CBaseUnits::Instance().GetActiveUnit(SmallLength_T::Instance()) == UNIT_ANGSTROM ? IDS_PER_ANGSTROM
                                                                                     : IDS_PER_NANOMETRE);
}

// The cases must follow the plot types of PlotValue, since the caption has to name the unit the
// points were converted to: 1 and 3 take the per-length unit, 0 and 2 the plain volume or area
// unit.
CStr MPYAxisCaption(int e)
{
    switch (e) {
    case 1:
        return reportprint::Formatted(IDS_VOLUME_AXIS, PerLengthUnit());
    case 2:
        return reportprint::Formatted(IDS_AREA_AXIS, CStr(IDS_MP_AREA_UNIT));
    case 3:
        return reportprint::Formatted(IDS_AREA_AXIS, PerLengthUnit());
    default:
        return reportprint::Formatted(IDS_VOLUME_AXIS, CStr(IDS_MP_VOLUME_UNIT));
    }
}

// Maps stored kinds 2 to 5 to plot types 0 to 3, so kind 4 gives 2, cumulative area. A kind
// outside that range, such as 6, falls back to 0, which keeps the result usable as an index into
// four-entry tables.
int PlotType(std::int32_t nKind) { return nKind >= 2 && nKind <= 5 ? nKind - 2 : 0; }

// Select flag 0 asks for the line and flag 1 for the markers. With both off the returned mode is
// still kMarkers, so the caller has to look at bShown before it shows the curve.
std::uint8_t MPDrawMode(const CPlotData& plot, bool& bShown)
{
    const bool line = plot.SelectFlag(0) != 0;
    const bool markers = plot.SelectFlag(1) != 0;
    bShown = line || markers;
    if (line && markers)
        return CRSGraphCurveData::kLineAndMarkers;
    return line ? CRSGraphCurveData::kLine : CRSGraphCurveData::kMarkers;
}

} // namespace

// The range test comes first because the kind indexes a ten-entry table. Kinds 0 and 7 have no
// title id and give an empty title as well.
CStr CMPMethodReportType::ColumnTitle(WORD nKind)
{
    if (nKind >= 10 || kColumnTitleIds[nKind] == 0)
        return CStr();
    CStr unit;
    switch (nKind) {
    case MP_COL_INC_VOLUME:
    case MP_COL_CUM_VOLUME:
        unit = CStr(IDS_MP_VOLUME_UNIT);
        break;
    case MP_COL_INC_AREA:
    case MP_COL_CUM_AREA:
        unit = CStr(IDS_MP_AREA_UNIT);
        break;
    // Kinds 3, 6, 8 and 9 arrive here; their titles take the label of the active length unit.
    default:
        unit = UnitLabel(SmallLength_T::Instance());
        break;
    }
    return reportprint::Formatted(kColumnTitleIds[nKind], unit);
}

CStr CMPMethodReportType::RangeCell(double dLow, double dHigh)
{
    char text[64];
    std::snprintf(text, sizeof text, "%0.3f - %7.3f", dLow, dHigh);
    return CStr::FromUtf8(text);
}

// Values are stored already converted to the units active now, so the columns have to be filled
// again before each print, as PrintTabular does. A false return can leave earlier columns filled
// and later ones untouched.
bool CMPMethodReportType::FillColumns()
{
    const SMPResult* r = GetResult(0);
    if (r == nullptr)
        return false;
    const int c = r->c;
    for (WORD i = 0; i < m_Columns.GetCount(); ++i) {
        CColumn<MPColumnEnum>& column = m_Columns.GetColumn(i);
        const WORD kind = column.GetKindWord();
        // Kinds without data are passed over and keep whatever entries they had, so a reader must
        // test the kind before using the column's count.
        if (kind == 0 || kind == MP_COL_NO_DATA || kind >= MP_COL_NO_DATA_2)
            continue;
        // A boundary column needs one entry more than there are intervals: with c = 5 intervals
        // there are 6 boundaries, against 5 values in the other columns.
        const std::size_t rows = static_cast<std::size_t>(c) + (kind == MP_COL_BOUNDARIES ? 1 : 0);
        if (!column.Resize(rows))
            return false;
        for (int k = 0; k < c; ++k) {
            const std::size_t ks = static_cast<std::size_t>(k);
            switch (kind) {
            case MP_COL_INC_VOLUME:
                column.SetAt(ks, r->A(4, k));
                break;
            case MP_COL_CUM_VOLUME:
                column.SetAt(ks, r->A(5, k));
                break;
            case MP_COL_DV_DT:
                column.SetAt(ks, ToDisplay(r->A(6, k), SmallLength_Inv_T::Instance()));
                break;
            case MP_COL_INC_AREA:
                column.SetAt(ks, r->A(1, k));
                break;
            case MP_COL_CUM_AREA:
                column.SetAt(ks, r->A(2, k));
                break;
            case MP_COL_DS_DT:
                column.SetAt(ks, ToDisplay(r->A(3, k), SmallLength_Inv_T::Instance()));
                break;
            case MP_COL_BOUNDARIES:
                // A7 is the interval's upper boundary, so it goes one place further on: entry k is
                // then the lower end of interval k and entry k + 1 its upper end. The loop itself
                // writes entries 1 to c.
                column.SetAt(ks + 1, ToDisplay(r->A(7, k), SmallLength_T::Instance()));
                break;
            // After the kinds passed over above, kind 9 alone is left for this branch: the mean
            // thickness.
            default:
                column.SetAt(ks, ToDisplay(r->A(8, k), SmallLength_T::Instance()));
                break;
            }
        }
    }
    return true;
}

CReportDataItemBase* CMPMethodReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                      GADList& dataSets, CReportDataItemBase* pAfter)
{
    // nSubReport is a position in the displayed list, not an id. GetSubReportId translates it, and
    // the branches below must work on the id.
    const int id = GetSubReportId(nSubReport);
    // The error page is handled before the data set test, so it can be printed even when data set
    // 0 is absent.
    if (id == SUB_ERRORS)
        return DoError(page, model, pAfter);
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        // Returning pAfter unchanged lets the caller link its next item to the one that was last
        // before this call.
        return pAfter;
    }
    if (id == SUB_TABULAR)
        return PrintTabular(page, model, pAfter);
    // Ids 1 to 4 become indexes 0 to 3 into m_aPlots.
    return PrintPlot(id - 1, page, model, dataSets, pAfter);
}

// Builds a chain of tables, each linked after the one before: the formula, then S0 and density,
// then the columns. The last table made is returned for the caller to link to, which on an early
// exit is the first one.
CReportDataItemBase* CMPMethodReportType::PrintTabular(CReportTypeData& page, CReportModel& model,
                                                       CReportDataItemBase* pAfter)
{
    CReportParamTable head(&page, pAfter, CStr(IDS_TABULAR), kMPLeft, kMPRight, model);
    head.SetNarrowLayout();
    head.SetCenterValues();
    head.AddRow(CStr(), ThicknessFormulaText(GetSelectedEquation()));
    const SMPResult* r = GetResult(0);
    // A distribution needs at least two intervals; an empty chain, with c = 0, ends here too. The
    // formula row is already in place, so the page still names the thickness curve.
    if (r == nullptr || r->c < 2) {
        head.AddRow(CStr(), CStr(IDS_NO_RESULT));
        return &head.GetTableData();
    }
    // This has to run before the column table is built, because the cells below are read from
    // m_Columns and not from the result.
    if (!FillColumns()) {
        head.AddRow(CStr(), CStr(kColumnFailure));
        return &head.GetTableData();
    }
    CReportParamTable values(&page, &head.GetTableData(), CStr(), kMPLeft, kMPRight, model);
    const CStr areaUnit(IDS_MP_AREA_UNIT);
    values.AddDoubleRow(IDS_S0, 4, r->dS0, &areaUnit);
    const SMPPointSet* pPoints = GetPointSet(0);
    values.AddDoubleRow(IDS_MP_DENSITY, 7, pPoints != nullptr ? pPoints->dDensity : 0.0);

    // Lists the array positions of the columns in use, so that an unused one leaves no gap: kinds
    // 8, 9, 0, 5 give positions 0, 1, 3, and table column 2 then reads array column 3.
    std::vector<WORD> shown;
    for (WORD i = 0; i < m_Columns.GetCount(); ++i) {
        const WORD kind = m_Columns.GetColumn(i).GetKindWord();
        if (kind != 0)
            shown.push_back(i);
    }
    CReportColumnTable table(&page, &values.GetTableData(), CStr(), static_cast<int>(shown.size()), kMPLeft, kMPRight,
                             model);
    for (std::size_t s = 0; s < shown.size(); ++s) {
        const CColumn<MPColumnEnum>& column = m_Columns.GetColumn(shown[s]);
        const WORD kind = column.GetKindWord();
        const int n = static_cast<int>(s);
        table.AddCell(n, ColumnTitle(kind));
        if (STableColumnInfo* pInfo = table.GetColumnInfo(n)) {
            pInfo->SetJustifyRight();
            // Boundary cells are ready-made text from RangeCell, so they get no number format.
            if (kind != MP_COL_BOUNDARIES)
                pInfo->SetNumberFormat(SNumberFormat(10, 4, SNumberFormat::FIXED));
        }
        // FillColumns passed these kinds over, so their entries may not belong to this result.
        // Such a column keeps its place in the table but gets no rows.
        const bool bData = !(kind == MP_COL_NO_DATA || kind >= MP_COL_NO_DATA_2);
        const std::size_t rows = bData ? column.GetCount() : 0;
        for (std::size_t k = 0; k < rows; ++k) {
            if (kind == MP_COL_BOUNDARIES)
                table.AppendValue(n, RangeCell(column.GetAt(k), column.GetAt(k + 1)));
            else
                table.AppendDouble(n, column.GetAt(k));
        }
    }
    return &table.GetTableData();
}

CReportDataItemBase* CMPMethodReportType::PrintPlot(int nPlot, CReportTypeData& page, CReportModel& model,
                                                    GADList& dataSets, CReportDataItemBase* pAfter)
{
    // The clamp keeps the array access within the four plots whatever index is passed.
    const MPPlotData& plot = m_aPlots[static_cast<std::size_t>(std::clamp(nPlot, 0, kPlots - 1))];
    const SMPResult* r0 = GetResult(0);
    // Without two intervals there is nothing to draw, so a text item takes the graph's place in
    // the chain and is returned as the item to link to.
    if (r0 == nullptr || r0->c < 2) {
        CReportTextData& text = page.AddTextItem();
        text.SetCaptionText(CStr(IDS_NO_RESULT));
        text.SetRect(SReportRect{220, 0, kMPRight, 25}, true);
        LinkAfter(text, pAfter, kMPLink);
        return &text;
    }
    const int e = PlotType(plot.m_nPlotKind);
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kMPLeft, 0, kMPRight, 650}, true);
    LinkAfter(graph, pAfter, kMPLink);
    graph.SetTitle(GetTitleOfKind(GetTitleKind(nPlot + 1)));
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis,
                                        reportprint::Formatted(IDS_MP_X_AXIS, UnitLabel(SmallLength_T::Instance())));
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, MPYAxisCaption(e));
    // Select flag 2 asks for automatic scaling of x, and flag 3 below does so for y. Either way
    // the axis minimum is pinned to 0.
    if (plot.SelectFlag(2) != 0) {
        x.SetAutoScale(false, true);
        x.SetMinimum(0.0);
    } else {
        // Entry 0 of the axis limits holds the lower x and y, entry 1 the upper. The x limits are
        // stored as lengths and need the same conversion as the curve's x values.
        const double lo = ToDisplay(plot.AxisLimits(0).x, SmallLength_T::Instance());
        const double hi = ToDisplay(plot.AxisLimits(1).x, SmallLength_T::Instance());
        x.SetAutoScale(false, false);
        if (hi > lo) {
            x.SetRange(lo, hi);
            x.SetFixedRangeFlag(0);
        } else {
            // Limits entered in descending order are swapped and flagged: 10 and 3 give the range
            // 3 to 10 with flag 1. Equal limits take this branch too.
            x.SetRange(hi, lo);
            x.SetFixedRangeFlag(1);
        }
    }
    if (plot.SelectFlag(3) != 0) {
        y.SetAutoScale(false, true);
        y.SetMinimum(0.0);
    } else {
        double lo = plot.AxisLimits(0).y;
        double hi = plot.AxisLimits(1).y;
        // Only the derivative plots have limits stored per length; converting the limits of a
        // cumulative plot would put them out of step with PlotValue.
        if (e == 1 || e == 3) {
            lo = ToDisplay(lo, SmallLength_Inv_T::Instance());
            hi = ToDisplay(hi, SmallLength_Inv_T::Instance());
        }
        y.SetAutoScale(false, false);
        y.SetRange(lo, hi);
    }
    y.SetFixedRangeFlag(0);
    ApplyGrids(x, y);
    graph.SetItemPlacement(2);

    // Adds one curve: i selects colour, marker and failure flag, s the data set whose result is
    // read, ePlot the quantity, options the line and marker flags. The returned reference lets the
    // caller replace the provisional "MP Plot" caption.
    auto addCurve = [&](int i, int s, int ePlot, const CPlotData& options, int nYAxis) -> CRSGraphCurveData& {
        // The columns are created before the result is looked up, so a data set without a usable
        // result still gets a curve, with no points.
        CDataSetColumn& cx = model.NewColumn();
        CDataSetColumn& cy = model.NewColumn();
        const SMPResult* r = GetResult(s);
        // The failure flag is read by i, the result by s. The s == 0 test is needed for the
        // second-quantity curve, which passes i = 1 with s = 0 and must not be emptied because
        // data set 1 failed.
        if (r != nullptr && (s == 0 || !IsFailed(i)))
            for (int k = 0; k < r->c; ++k) {
                // Each point sits at the upper boundary of its interval, not at the mean
                // thickness.
                cx.AppendDouble(ToDisplay(r->A(7, k), SmallLength_T::Instance()));
                cy.AppendDouble(PlotValue(*r, ePlot, k));
            }
        char caption[32];
        std::snprintf(caption, sizeof caption, "MP Plot %d", i);
        CRSGraphCurveData& curve =
            graph.AddCurve(CStr::FromUtf8(caption), &cx, CReportGraphData::kXAxis, &cy, nYAxis);
        curve.SetBoolStyle(1);
        bool bShown = true;
        curve.SetDrawMode(MPDrawMode(options, bShown));
        if (bShown)
            curve.Show();
        curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(static_cast<WORD>(i))));
        curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(i))));
        curve.SetLineStyle(0);
        return curve;
    };

    // Relies on PrintReport having checked that data set 0 exists.
    const GAD& sample = *dataSets.GetAt(0);
    CRSGraphCurveData& own = addCurve(0, 0, e, plot, CReportGraphData::kLeftAxis);
    own.SetCaption(PromptOf(sample));
    const WORD overlay = static_cast<WORD>(plot.m_nOverlay);
    if (overlay == MP_OVERLAY_SAMPLES) {
        // The results and failure flags have 26 places, so of 30 data sets those with indexes 1 to
        // 25 are overlaid.
        const int n = std::min(static_cast<int>(dataSets.GetCount()), kDataSets);
        for (int l = 1; l < n; ++l) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(l));
            if (pSet == nullptr)
                continue;
            // A failed data set is named with the failure prefix; its curve has no points, so the
            // caption is what shows the failure.
            CStr name = pSet->GetSampleFile().GetName();
            if (IsFailed(l))
                name = CStr::Concat(CStr(IDS_MP_FAILED_PREFIX), name);
            CRSGraphCurveData& curve = addCurve(l, l, e, plot, CReportGraphData::kLeftAxis);
            const CStr prompt = PromptOf(*pSet);
            // In secured mode the caption leaves out the sample file's name and shows the prompt
            // alone, so the failure prefix must be put on the prompt. Otherwise the name already
            // carries it.
            curve.SetCaption(IsOptionKeyOn(kOptionKeySecuredMode)
                                 ? (IsFailed(l) ? CStr::Concat(CStr(IDS_MP_FAILED_PREFIX), prompt) : prompt)
                                 : FormatToStr(MakeFormatFromId(IDS_MP_OVERLAY_CAPTION) % name % prompt));
        }
    } else if (overlay == MP_OVERLAY_IMPORTED && (e == 0 || e == 1)) {
        // Imported sets are drawn over volume plots only, e being 0 or 1; on an area plot this
        // overlay adds nothing. The sample's own curve then takes the plot's title, to stand apart
        // from the imported sets' names.
        own.SetCaption(GetTitleOfKind(GetTitleKind(nPlot + 1)));
        IReportSample* pSample = sample.GetSample();
        auto* pOptions =
            dynamic_cast<CReportOptionsSubset*>(pSample != nullptr ? pSample->GetReportOptions() : nullptr);
        // A data set without a sample, or with options of another class, ends up as a null pointer
        // here and the plot is left with its own curve.
        if (pOptions != nullptr) {
            const CImportedPoreDataSetList& list = pOptions->GetImportedPoreData();
            const CDistributionKind kind = CDistributionKind::FromTwoWay(e);
            for (std::size_t m = 0; m < list.GetCount(); ++m) {
                const CImportedPoreDataSet& set = list.GetAt(m);
                // Style numbers start at 1 because 0 belongs to the sample's own curve.
                CRSGraphCurveData& curve = AddOverlayCurve(graph, model, set.GetName(), CReportGraphData::kXAxis,
                                                           CReportGraphData::kLeftAxis, static_cast<WORD>(m + 1), 0,
                                                           0, 0);
                set.FillCurve(curve, kind, false, false);
            }
        }
    } else if (overlay >= MP_PLOT_CUM_VOLUME && overlay <= MP_PLOT_DS_DT) {
        // The overlay word uses the plot-kind numbering, so overlay 4 gives type 2, cumulative
        // area.
        const int oe = overlay - 2;
        // The second quantity may have another unit and size, so it gets an axis of its own on the
        // right. The plot's stored limits are not applied to it.
        CRSGraphAxisData& second =
            graph.AddAxis(CRSGraphAxisData::kRight, CReportGraphData::kRightAxis, MPYAxisCaption(oe));
        second.SetFixedRangeFlag(0);
        ApplyGrids(x, second);
        // A default-constructed plot supplies the line and marker flags, so the second curve does
        // not follow the settings of the plot it is drawn on.
        MPPlotData temp;
        temp.m_nPlotKind = overlay;
        CRSGraphCurveData& curve = addCurve(1, 0, oe, temp, CReportGraphData::kRightAxis);
        curve.SetCaption(GetTitleOfKind(oe + 1));
    }
    return &graph;
}

// ---- settings listing ----------------------------------------------------------------------------------------

CStr CMPMethodReportType::PlotKindName(int nKind)
{
    static constexpr UINT kNames[4] = {7411, 7412, 7413, 7414};
    if (nKind < 2 || nKind > 5)
        return CStr();
    CStr name(kNames[nKind - 2]);
    // The names of the two derivative kinds have a place for the length unit, which is filled in
    // here; the cumulative names are returned as they are.
    if (nKind == 3 || nKind == 5)
        name = reportprint::Formatted(kNames[nKind - 2], UnitLabel(BJHPoreDim_T::Instance()));
    return name;
}

CReportDataItemBase* CMPMethodReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                       CReportDataItemBase* pAfter, bool bShow)
{
    constexpr UINT IDS_YES = 3700;
    constexpr UINT IDS_NO = 3701;
    constexpr UINT IDS_COLUMN_LABEL = 8071;
    constexpr UINT IDS_COLUMN_KIND = 7420;
    constexpr UINT IDS_FIRST_COLUMN = 7427;
    constexpr UINT IDS_SECOND_COLUMN = 7417;
    CReportParamTable table(bShow, &page, pAfter, CStr(IDS_REPORT_NAME), kMPLeft, kMPRight, model);
    GetSelectedEquation().AddParameterRows(table);
    table.AddBlankRow();
    // Enable word 0 belongs to the tabular report and words 1 to 4 to the plots, hence w - 1. Word
    // 5 is not listed.
    for (std::size_t w = 0; w < 5; ++w) {
        const CStr label = w == 0 ? CStr(IDS_TABULAR) : PlotKindName(m_aPlots[w - 1].m_nPlotKind);
        table.AddRow(label, CStr(m_aEnable[w] != 0 ? IDS_YES : IDS_NO));
    }
    CReportDataItemBase* pLast = &table.GetTableData();
    if (m_aEnable[0] != 0) {
        CReportParamTable columns(bShow, &page, pLast, CStr(IDS_TABULAR), kMPLeft, kMPRight, model);
        // The first two columns are listed with fixed texts, without looking at their kinds; the
        // loop below reads the kinds of columns 2 to 5, so the array must hold at least six.
        columns.AddRow(CStr(IDS_COLUMN_LABEL), CStr(IDS_FIRST_COLUMN));
        columns.AddRow(CStr(IDS_COLUMN_LABEL + 1), CStr(IDS_SECOND_COLUMN));
        for (WORD i = 2; i < 6; ++i) {
            const WORD kind = m_Columns.GetColumn(i).GetKindWord();
            // Kind 5 gives text 7425. The bound matters: kind 7 would reach 7427, which is the
            // text of the first column.
            columns.AddRow(CStr(IDS_COLUMN_LABEL + i), kind <= 6 ? CStr(IDS_COLUMN_KIND + kind) : CStr());
        }
        pLast = &columns.GetTableData();
    }
    // The order must match PlotType, which supplies the index: volume, dV/dt, area, dS/dt.
    static const CUnitsType* const kYTypes[4] = {&Volume_T::Instance(), &DifferentialVolume_T::Instance(),
                                                 &SurfaceArea_T::Instance(), &DifferentialArea_T::Instance()};
    for (std::size_t j = 0; j < m_aPlots.size(); ++j) {
        // Plots that are switched off get no table, and pLast stays put so that the chain has no
        // break.
        if (m_aEnable[j + 1] == 0)
            continue;
        const MPPlotData& plot = m_aPlots[j];
        pLast = plot.AddAxisDataTable(&page, model, 0.5, pLast, CUnitList(SmallLength_T::Instance()),
                                      CUnitList(*kYTypes[PlotType(plot.m_nPlotKind)]), PlotKindName(plot.m_nPlotKind),
                                      true, false, bShow);
    }
    return pLast;
}
