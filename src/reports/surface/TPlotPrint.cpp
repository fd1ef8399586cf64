// The printed t-plot report: the error page, the tabular report (results,
// thickness-curve and data tables with the footnote of a hidden micropore
// area) and the plot of quantity adsorbed against thickness with the fitted
// line for the sample and its overlays; the settings table.
#include <algorithm>
#include <cstdio>

#include "core/Format.h"
#include "core/UnitTables.h"
#include "numerics/SparsePolynomial.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/mesopore/ThicknessFormula.h"
#include "reports/model/DataSetColumn.h"
#include "analysiscond/AnalysisCondValues.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/Thickness.h"
#include "reports/surface/TPlotReportType.h"
#include "reports/surface/TemkinFitPass.h"

using namespace NFitPrint;
using reportprint::ApplyGrids;
using reportprint::LinkAfter;

namespace {

constexpr UINT IDS_TABULAR_NAME = 5661;
constexpr UINT IDS_TPLOT_PLOT_NAME = 5662;
constexpr UINT IDS_TPLOT_RESULTS = 6741;
constexpr UINT IDS_DATA_TITLE = 6087;
constexpr UINT IDS_VOLUME = 6742;
constexpr UINT IDS_TPLOT_AREA = 6743;
constexpr UINT IDS_EXTERNAL = 6744;
constexpr UINT IDS_TPLOT_AREA_UNIT = 6005;
constexpr UINT IDS_TPLOT_SLOPE = 6750;
constexpr UINT IDS_TPLOT_INTERCEPT = 6751;
constexpr UINT IDS_TPLOT_CORRELATION = 6752;
constexpr UINT IDS_RANGE = 6753;
constexpr UINT IDS_RANGE_TO = 6754;
constexpr UINT IDS_FACTOR = 6755;
constexpr UINT IDS_TOTAL_AREA = 6760;
constexpr UINT IDS_DENSITY = 6761;
constexpr UINT IDS_PRESSURE_HEADER = 6765;
constexpr UINT IDS_THICKNESS_HEADER = 6766;
constexpr UINT IDS_TPLOT_QUANTITY_HEADER = 6767;
constexpr UINT IDS_EQUATION = 6770;
constexpr UINT IDS_FOOTNOTE = 7011;
constexpr UINT IDS_TPLOT_PLOT_TITLE = 7022;
constexpr UINT IDS_Y_AXIS = 7024;
constexpr UINT IDS_TPLOT_X_AXIS = 7025;
constexpr UINT IDS_EQUATION_TABLE = 7033;
constexpr UINT IDS_FIT_MARK = 7038;
constexpr UINT IDS_SLOPE_UNIT = 6023;
constexpr UINT IDS_SLOPE_UNIT_TAIL = 3399;
constexpr UINT IDS_TPLOT_OUTSIDE_FIT = 6065;
constexpr UINT IDS_FEW_POINTS_LABEL = 6066;
constexpr UINT IDS_FEW_POINTS_VALUE = 6069;
constexpr UINT IDS_TPLOT_OPT_TABLES = 9031;
constexpr UINT IDS_TPLOT_OPT_PLOT = 9032;
constexpr UINT IDS_OPT_LOW = 9034;
constexpr UINT IDS_OPT_HIGH = 9035;
constexpr UINT IDS_OPT_FACTOR = 9036;
// The active-unit index for which SlopeUnitText builds the slope's unit straight from the quantity
// unit's own text.
constexpr short kMolarQuantityUnit = 26;
constexpr std::int32_t kTPlotTextLink = 6;
constexpr std::uint8_t kTPlotPlacement = 2;
// Given to FadeColor for points outside the fit range, so that their colour is still derived from
// that of their data set.
constexpr float kTPlotOutsideFade = 0.4f;

// The buffer holds 63 characters and a terminator; snprintf cuts a longer text instead of running
// past the end. A width in the format pads with blanks, so "%9.3f" turns 1.0 into four blanks and
// 1.000.
CStr Fixed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return CStr::FromUtf8(text);
}

CStr ThicknessLabel() { return UnitLabel(SmallLength_T::Instance()); }

// The slope is a quantity per thickness, and the thickness unit follows the user's choice, so the
// text must be put together at run time. For the molar unit it is the quantity unit, a dot and the
// thickness unit. Otherwise the thickness unit stands in the middle, between text 6023 with its
// dot and text 3399.
CStr SlopeUnitText()
{
    if (CBaseUnits::Instance().GetActiveUnit(GasAmountAdsorbed_T::Instance()) == kMolarQuantityUnit)
        return CStr::Concat(CStr::Concat(UnitText<DVolumeAds>(), CStr(u"·")), ThicknessLabel());
    return CStr::Concat(FormatToStr(MakeFormat(CStr(u"%s·%s ")) % CStr(IDS_SLOPE_UNIT) % ThicknessLabel()),
                        CStr(IDS_SLOPE_UNIT_TAIL));
}

} // namespace

// ---- sub-reports ------------------------------------------------------------------------------------------

CStr CTPlotReportType::GetSubReportTitle(int nIndex) const
{
    // b counts down through the pages in their fixed order: error page, tables, plot. With all
    // three on, index 2 becomes 1 after the error page is taken off, which is the plot. With the
    // tables off, index 1 becomes 0 and is the plot too. An index past the last page gives an
    // empty title.
    int b = nIndex;
    UINT nName = 0;
    if (m_bErrorPage != 0 && b == 0)
        nName = kErrorPageNameId;
    else {
        if (m_bErrorPage != 0)
            --b;
        if (m_wTable != 0 && b == 0)
            nName = IDS_TABULAR_NAME;
        else if (m_wPlot != 0 && b == (m_wTable != 0 ? 1 : 0))
            nName = IDS_TPLOT_PLOT_NAME;
    }
    return nName == 0 ? CStr() : CStr::Concat(CStr(IDS_TITLE_NAME), CStr(nName));
}

// Numbers the pages in the same order as GetSubReportTitle; the two must change together, or a
// page would print under another page's title. The returned item is the one the next section links
// to.
CReportDataItemBase* CTPlotReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                   GADList& dataSets, CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pPrevious = PrintParameters(dataSets, page, pAfter);
    int b = nSubReport;
    if (m_bErrorPage != 0) {
        if (b == 0)
            return DoError(page, model, pAfter);
        --b;
    }
    // PrintTabular and PrintPlot use data set 0 without testing it, so this check has to come
    // before both.
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    if (m_wTable != 0 && b == 0)
        return PrintTabular(page, model, dataSets, pPrevious);
    // Whatever index is left means the plot, without a look at m_wPlot, so the caller must stay
    // below GetSubReportCount().
    return PrintPlot(page, model, dataSets, pPrevious);
}

// ---- tables --------------------------------------------------------------------------------------------------

bool CTPlotReportType::MicroporeAreaHidden() const
{
    // The area counts as shown only with a positive micropore volume and an external area below
    // the total. A total of 100 with an external area of 120 is hidden. Because the whole
    // condition is negated, a value that is not a number is hidden as well. The result row and the
    // footnote both ask this method, so the star and its explanation appear together.
    const STPlotResult& r = m_aResults[0];
    return !(r.dMicroVolume > 0.0 && r.dExternalArea < r.dTotalArea);
}

// Writes the rows for data set 0, for the printed page and the interactive view alike.
// bInteractive affects just the total-area row.
void CTPlotReportType::AddResultTableRows(CReportParamTable& table, const GAD& sample, bool bInteractive)
{
    const STPlotResult& r = m_aResults[0];
    const CStr areaUnit(IDS_TPLOT_AREA_UNIT);
    const DPoreVolume volume(r.dMicroVolume);
    CStr volumeUnit;
    volume.GetUnitsText(volumeUnit);
    table.AddDoubleRow(IDS_VOLUME, 6, volume.GetDisplayValue(), &volumeUnit);
    table.AddTextRow(IDS_TPLOT_AREA, MicroporeAreaHidden()
                                         ? CStr(u"*")
                                         : FormatToStr(MakeFormat(CStr(u"%0.4f %s")) % r.dMicroArea % areaUnit));
    table.AddDoubleRow(IDS_EXTERNAL, 4, r.dExternalArea, &areaUnit);
    // The fit is kept in internal units. The display value of 1.0 is the conversion factor of a
    // unit, so the slope needs qa / qt: with qa 1 and qt 0.1 a slope of 2 is shown as 20. This
    // holds for units that differ by a factor, not by an offset.
    const double qa = Display<DVolumeAds>(1.0);
    const double qt = Display<DThickness>(1.0);
    const CStr slopeUnit = SlopeUnitText();
    table.AddDoubleErrRow(IDS_TPLOT_SLOPE, 6, r.dSlope * (qa / qt), r.dSlopeError * (qa / qt), &slopeUnit);
    const CStr quantityUnit = UnitText<DVolumeAds>();
    // The intercept is a quantity at thickness 0, so the thickness factor has no part in it.
    table.AddDoubleErrRow(IDS_TPLOT_INTERCEPT, 6, r.dIntercept * qa, r.dInterceptError * qa, &quantityUnit);
    table.AddDoubleRow(IDS_TPLOT_CORRELATION, 6, r.dCorrelation);
    table.AddDoubleRow(IDS_FACTOR, 3, m_aParams[2]);
    table.AddDoubleRow(IDS_DENSITY, 7, sample.GetProperty(GAD::PROP_DENSITY_CONVERSION));
    CStr total = FormatToStr(MakeFormat(CStr(u"%0.4f %s")) % r.dTotalArea % areaUnit);
    // In the interactive view a total that is 0, negative or not a number is replaced by the
    // message for the chosen source; the printed table keeps the number.
    if (bInteractive && !(r.dTotalArea > 0.0))
        total = CStr(m_nAreaSource == TPLOT_AREA_BET ? IDS_NO_BET_AREA : IDS_NO_TOTAL_AREA);
    // The label names the source of the total area, as the same number means something different
    // when it was entered than when it comes from a BET fit.
    table.AddRow(FormatToStr(MakeFormatFromId(IDS_TOTAL_AREA) % GetTotalAreaSourceName()), total);
    const DThickness low(m_aParams[0]);
    const DThickness high(m_aParams[1]);
    CStr lowText;
    CStr highText;
    low.FormatForEdit(lowText);
    high.FormatForEdit(highText);
    const CStr unit = UnitText<DThickness>();
    table.AddTextRow(IDS_RANGE, FormatToStr(MakeFormat(CStr(u"%s %s %s %s %s")) % lowText % unit %
                                            CStr(IDS_RANGE_TO) % highText % unit));
    table.AddTextRow(IDS_EQUATION, GetEquationName());
}

void CTPlotReportType::AddResultRows(CReportParamTable& table, GADList& dataSets)
{
    // FitSample accepts two points, but this view wants three before it shows results. A failed
    // fit has nUsed 0 and ends here too. The data set is tested because the row builder takes it
    // by reference.
    if (m_aResults[0].nUsed < 3 || dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        table.AddResRow(IDS_FEW_POINTS_LABEL, IDS_FEW_POINTS_VALUE);
        return;
    }
    AddResultTableRows(table, *dataSets.GetAt(0), true);
}

CReportDataItemBase* CTPlotReportType::PrintTabular(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                                    CReportDataItemBase* pAfter)
{
    const GAD& sample = *dataSets.GetAt(0);
    CReportParamTable results(&page, pAfter, CStr(IDS_TPLOT_RESULTS), kLeft, kRight, model);
    AddResultTableRows(results, sample, false);
    // pLast is the end of the chain of page items. Each table or text is linked after it and then
    // takes its place, so the order of the steps below is the order on the page.
    CReportDataItemBase* pLast = &results.GetTableData();

    const CStr pressureHeader = Formatted(IDS_PRESSURE_HEADER, UnitText<DPressureRel>());
    const CStr thicknessHeader = Formatted(IDS_THICKNESS_HEADER, ThicknessLabel());
    // A user-defined curve is a table of pressure and thickness points with no formula to print,
    // so its points are listed; the other kinds print their formula.
    if (m_nSelector == Equation::USER_DEFINED) {
        CReportColumnTable curve(&page, pLast, CStr(IDS_EQUATION_TABLE), 2, kLeft, kRight, model);
        SetUpColumn(curve, 0, pressureHeader, 100, DPressureRel().GetDisplayFormat());
        SetUpColumn(curve, 1, thicknessHeader, 100, DThickness().GetDisplayFormat());
        for (const CZVPoint& p : m_User.GetPoints()) {
            curve.AppendDouble(0, Display<DPressureRel>(p.x));
            curve.AppendDouble(1, Display<DThickness>(p.y));
        }
        pLast = &curve.GetTableData();
    } else {
        CReportParamTable curve(&page, pLast, CStr(IDS_EQUATION_TABLE), kLeft, kRight, model);
        curve.SetNarrowLayout();
        curve.SetCenterValues();
        curve.AddRow(CStr(), ThicknessFormulaText(GetThicknessEquation()));
        // The chain keeps the table's data, not the builder, which goes out of scope at the end of
        // this block.
        pLast = &curve.GetTableData();
    }

    const STPlotResult& r = m_aResults[0];
    CReportColumnTable data(&page, pLast, FormatToStr(MakeFormatFromId(IDS_DATA_TITLE) % CStr(IDS_TPLOT_RESULTS)), 4,
                            kLeft, kRight, model);
    SetUpColumn(data, 0, pressureHeader, 100, DPressureRel().GetDisplayFormat());
    SetUpColumn(data, 1, thicknessHeader, 100, DThickness().GetDisplayFormat());
    SetUpColumn(data, 2, Formatted(IDS_TPLOT_QUANTITY_HEADER, UnitText<DVolumeAds>()), 80,
                DVolumeAds().GetDisplayFormat());
    // The mark column has no unit or number format, so its heading is put in as a plain cell and
    // its width and centring are set by hand.
    data.AddCell(3, CStr(IDS_FIT_MARK));
    if (STableColumnInfo* pInfo = data.GetColumnInfo(3)) {
        pInfo->m_nColumnWidth = 50;
        pInfo->SetJustifyCenter();
    }
    // Thickness i belongs to point i. Both lengths bound the loop, since the two arrays are filled
    // in separate steps.
    for (std::size_t i = 0; i < r.thicknesses.size() && i < r.points.GetCount(); ++i) {
        const double t = r.thicknesses[i];
        // The equation gives -1 where no thickness exists. Written as a negation, the test drops
        // that, 0 and a value that is not a number, so such pressures have no row.
        if (!(t > 0.0))
            continue;
        const CZVPoint& p = r.points.GetAt(static_cast<WORD>(i));
        data.AppendDouble(0, Display<DPressureRel>(p.x));
        data.AppendDouble(1, Display<DThickness>(t));
        data.AppendDouble(2, Display<DVolumeAds>(p.y));
        data.AppendValue(3, InFitRange(t) ? CStr(u"*") : CStr());
    }
    pLast = &data.GetTableData();
    // The star explained here is the one in the result table's micropore row. In the data table a
    // star marks a thickness inside the fit range.
    if (MicroporeAreaHidden()) {
        CReportTextData& note = page.AddTextItem();
        note.SetCaptionText(FormatToStr(MakeFormat(CStr(u"* %s")) % CStr(IDS_FOOTNOTE)));
        note.SetRect(SReportRect{kLeft, 0, kRight, 25}, true);
        LinkAfter(note, pLast, kTPlotTextLink);
        pLast = &note;
    }
    // An empty text of height 25 closes the page's chain; it is returned so that whatever follows
    // is linked below the gap.
    CReportTextData& blank = page.AddTextItem();
    blank.SetRect(SReportRect{kLeft, 0, kRight, 25}, true);
    LinkAfter(blank, pLast, kTPlotTextLink);
    return &blank;
}

// ---- plot ------------------------------------------------------------------------------------------------------

CReportGraphData* CTPlotReportType::PrintPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                              CReportDataItemBase* pAfter)
{
    CRSGraphAxisData* pX = nullptr;
    CRSGraphAxisData* pY = nullptr;
    CReportGraphData& graph =
        NewGraph(page, pAfter, CStr(IDS_TPLOT_PLOT_TITLE), Formatted(IDS_TPLOT_X_AXIS, ThicknessLabel()),
                 Formatted(IDS_Y_AXIS, UnitText<DVolumeAds>()), pX, pY);
    graph.SetSubTitle(GetEquationName());
    // Must follow NewGraph, which creates the axes and sets both pointers.
    ScalePlotAxes(*pX, *pY);
    graph.SetItemPlacement(kTPlotPlacement);

    const GAD& sample = *dataSets.GetAt(0);
    const CStr prompt = PromptOf(sample);
    // Axis ids 1 and 2 are the x and y axes that NewGraph made. AddDataSetCurves only sets up
    // empty, styled curves; RefreshCurve then puts in the points and the line.
    CRSGraphCurveData& curve = AddDataSetCurves(model, graph, 0, 1, 2, prompt);
    RefreshCurve(curve, sample, 0);
    curve.SetCaption(prompt);
    // Flag 4 turns the overlays on. The loop starts at 1, as data set 0 is already drawn, and
    // stops at kDataSets, the number of sets DoPlotReport calculates at most.
    if (m_plot.SelectFlag(4) != 0) {
        const int n = std::min(static_cast<int>(dataSets.GetCount()), kDataSets);
        for (int j = 1; j < n; ++j) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
            // A missing set is skipped without renumbering, so the sets after it keep the colour
            // and the result of their own index.
            if (pSet == nullptr)
                continue;
            const CStr name = pSet->GetSampleFile().GetName();
            CRSGraphCurveData& overlay = AddDataSetCurves(model, graph, j, 1, 2, name);
            RefreshCurve(overlay, *pSet, j);
            overlay.SetCaption(OverlayCaption(name, PromptOf(*pSet), false));
        }
    }
    return &graph;
}

void CTPlotReportType::ScalePlotAxes(CRSGraphAxisData& x, CRSGraphAxisData& y) const
{
    // The limits are stored in internal units and converted here, so a change of display unit
    // moves the axis with the data.
    CRSGraphAxisData* pX = &x;
    CRSGraphAxisData* pY = &y;
    const CZVPoint& low = m_plot.AxisLimits(0);
    const CZVPoint& high = m_plot.AxisLimits(1);
    if (m_plot.SelectFlag(2) != 0) {
        pX->SetAutoScale(false, true);
        pX->SetMinimum(0.0);
    } else {
        const double x0 = Display<DThickness>(low.x);
        const double x1 = Display<DThickness>(high.x);
        pX->SetAutoScale(false, false);
        // Limits given in falling order are swapped and marked with flag 1: 10 and 2 become the
        // range 2 to 10. Equal limits count as rising and take flag 0.
        if (x1 < x0) {
            pX->SetRange(x1, x0);
            pX->SetFixedRangeFlag(1);
        } else {
            pX->SetRange(x0, x1);
            pX->SetFixedRangeFlag(0);
        }
    }
    if (m_plot.SelectFlag(3) != 0) {
        pY->SetAutoScale(false, true);
        pY->SetMinimum(0.0);
    } else {
        pY->SetAutoScale(false, false);
        // The y limits are passed on in the order given, without the swap that x has.
        pY->SetRange(Display<DVolumeAds>(low.y), Display<DVolumeAds>(high.y));
    }
    pY->SetFixedRangeFlag(0);
    ApplyGrids(x, y);
}

CRSGraphCurveData& CTPlotReportType::AddDataSetCurves(CReportModel& model, CReportGraphData& graph, int k,
                                                      int nXAxis, int nYAxis, const CStr& caption)
{
    const COLORREF colour = GetOverlayColor(static_cast<WORD>(k));
    // The model creates the columns and the curve refers to them, so each curve needs a pair of
    // its own.
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    CRSGraphCurveData& curve = graph.AddCurve(caption, &x, nXAxis, &y, nYAxis);
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetLineStyle(0);
    curve.SetMarker(1);
    curve.Show();
    // The fitted line starts as slope 0 and intercept 0 so that its colour and pen can be set now;
    // RefreshCurve later gives it the real function.
    CRSGraphOverlayData& line = curve.AddFillBand(0.0, 0.0);
    line.SetColor(static_cast<std::int32_t>(colour));
    line.SetPenStyle(0);
    line.SetVisible(true);

    // Points outside the fit range go to a sub-curve with its own columns and faded colour. It
    // uses the same two axes, so both groups lie on one scale.
    CDataSetColumn& sx = model.NewColumn();
    CDataSetColumn& sy = model.NewColumn();
    auto owned = std::make_unique<CRSGraphCurveData>();
    owned->SetXData(&sx, nXAxis);
    owned->SetYData(&sy, nYAxis);
    CRSGraphCurveData& sub = curve.AddSubCurve(std::move(owned));
    sub.SetDrawMode(CRSGraphCurveData::kMarkers);
    sub.SetCaption(CStr(IDS_TPLOT_OUTSIDE_FIT));
    sub.SetLegendFlag(1);
    sub.SetColor(static_cast<std::int32_t>(FadeColor(colour, kTPlotOutsideFade)));
    sub.SetLineStyle(0);
    // The marker index passes over 1: data set 0 takes 0, set 1 takes 2 and set 2 takes 3.
    sub.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(k == 0 ? 0 : k + 1))));
    sub.Show();
    return curve;
}

void CTPlotReportType::RefreshCurve(CRSGraphCurveData& curve, const GAD& dataSet, int k)
{
    const STPlotResult& r = m_aResults[static_cast<std::size_t>(ClampSet(k))];
    // Without thicknesses there is nothing to draw, and the curve is left as it was, points and
    // line included.
    if (r.thicknesses.empty())
        return;
    // A data set is fitted with its own file's t-plot settings where it has them. The same
    // settings must sort the points here, or the marked points would not match the fitted line.
    const CTPlotReportType& own = OwnSettings(dataSet);
    CRSGraphCurveData* pSub = curve.GetSubCurve();
    // Both curves are emptied first, because the loop appends; a second refresh would otherwise
    // draw each point twice.
    ClearCurvePoints(curve);
    if (pSub != nullptr)
        ClearCurvePoints(*pSub);
    for (std::size_t i = 0; i < r.thicknesses.size() && i < r.points.GetCount(); ++i) {
        const double t = r.thicknesses[i];
        if (!(t > 0.0))
            continue;
        const double x = Display<DThickness>(t);
        const double y = Display<DVolumeAds>(r.points.GetAt(static_cast<WORD>(i)).y);
        if (own.InFitRange(t))
            AppendCurvePoint(curve, x, y);
        else if (pSub != nullptr)
            AppendCurvePoint(*pSub, x, y);
    }
    const double qa = Display<DVolumeAds>(1.0);
    const double qt = Display<DThickness>(1.0);
    const double a = r.dIntercept * qa;
    // The line is drawn in display units like the points, so its slope is divided by the thickness
    // factor as well.
    const double b = r.dSlope * qa / qt;
    // Replacing the function of an existing band keeps the colour and pen set by AddDataSetCurves.
    // The argument orders differ: AddFillBand takes the slope first, SparsePolynomial the
    // intercept.
    if (curve.GetFillBand() == nullptr)
        curve.AddFillBand(b, a);
    else
        curve.GetFillBand()->SetFunction(BoundedPolynomial(SparsePolynomial(a, b)));
}

// ---- interactive graph -------------------------------------------------------------------------------------------

void CTPlotReportType::SetupInteractiveGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets)
{
    graph.SetTitle(CStr(IDS_TPLOT_PLOT_TITLE));
    graph.SetRect(SReportRect{kLeft, 0, kRight, 650}, true);
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis,
                                        Formatted(IDS_TPLOT_X_AXIS, ThicknessLabel()));
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis,
                                        Formatted(IDS_Y_AXIS, UnitText<DVolumeAds>()));
    ScalePlotAxes(x, y);
    const int n = std::min(GetCalcCount(dataSets), static_cast<int>(dataSets.GetCount()));
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        // A missing data set still gets a curve, with an empty caption. RefreshInteractiveGraph
        // finds curves by data-set index, so leaving one out would shift those after it.
        AddOverlayCurve(graph, model, pSet != nullptr ? PromptOf(*pSet) : CStr(), 1, 2, static_cast<WORD>(i), 1, 1,
                        0);
    }
}

void CTPlotReportType::RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets)
{
    const int n = std::min(GetCalcCount(dataSets), static_cast<int>(dataSets.GetCount()));
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        CRSGraphCurveData* pCurve = graph.GetCurve(static_cast<std::size_t>(i));
        // The curves were made by SetupInteractiveGraph. If the list has grown since then, an
        // index without a curve is passed over.
        if (pSet != nullptr && pCurve != nullptr)
            RefreshCurve(*pCurve, *pSet, i);
    }
}

// ---- settings table --------------------------------------------------------------------------------------------

CReportDataItemBase* CTPlotReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                    CReportDataItemBase* pAfter, bool bShow)
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), kLeft, kRight, model);
    table.AddYesNoRow(IDS_TPLOT_OPT_TABLES, m_wTable != 0);
    table.AddYesNoRow(IDS_TPLOT_OPT_PLOT, m_wPlot != 0);
    const CStr unit = UnitText<DThickness>();
    // Shown in the user's thickness unit, whereas m_aParams holds internal units. The factor below
    // is a plain number and is not converted.
    table.AddDoubleRow(IDS_OPT_LOW, 4, Display<DThickness>(m_aParams[0]), &unit);
    table.AddDoubleRow(IDS_OPT_HIGH, 4, Display<DThickness>(m_aParams[1]), &unit);
    table.AddTextRow(IDS_OPT_FACTOR, Fixed("%9.3f", m_aParams[2]));
    // The selected equation writes its own rows, so the number of rows depends on the kind chosen.
    GetThicknessEquation().AddParameterRows(table);
    table.AddTextRow(IDS_AREA_SOURCE_LABEL, GetTotalAreaSourceName());
    return &table.GetTableData();
}
