// The printing both line-fit isotherm reports share: the sub-report with
// its plots and the overlays' curves, the validation table and the settings
// listing. The kind gives its texts, the display values of its own plot,
// its checks and its results table.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/SurfaceArea.h"
#include "reports/surface/LineFitReportType.h"

using namespace NFitPrint;

namespace {

// These text ids serve both kinds; wording that differs between them comes from GetPrintText.
constexpr UINT IDS_P_FIT_COLUMN = 6114;
constexpr UINT IDS_OPT_TABLE = 9011;
constexpr UINT IDS_OPT_PLOT = 9012;
constexpr UINT IDS_OPT_ISOTHERM = 9013;
constexpr UINT IDS_OPT_PLOT_AXES = 9014;
constexpr UINT IDS_OPT_ISOTHERM_AXES = 9015;

} // namespace

// Prints the parameters, then the one item that nSubReport stands for. m_calc holds a single data
// set's results, so the sample is calculated afresh here, and each overlay is calculated just
// before its curve is added. The order matters: PrintPlot creates the graph that AddDataSetCurve
// then extends.
CReportDataItemBase* CLineFitReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                     GADList& dataSets, CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pPrevious = PrintParameters(dataSets, page, pAfter);
    const int kind = GetSubReportKind(nSubReport);
    // The error page is handled before the data set test, so it can be printed even when the list
    // is empty.
    if (kind == 0)
        return DoError(page, model, pPrevious);
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    if (kind < 0)
        return pPrevious;
    m_calc.CalculateDataSet(*dataSets.GetAt(0), *this, GetErrorList());
    if (kind == 1)
        return PrintTable(page, model, pPrevious);
    // Kinds 0, 1 and negative ones have returned by now, which leaves the kind's own plot (2) and
    // the isotherm plot (3).
    const bool bIsotherm = kind == 3;
    CReportGraphData* pGraph = PrintPlot(PromptOf(*dataSets.GetAt(0)), page, model, pPrevious, bIsotherm);
    if (PrintsOverlays()) {
        // Overlays start at 1 because data set 0 is the sample, and the limit keeps j inside the
        // pass state's kDataSets. A missing entry is skipped without renumbering, so the later
        // overlays keep their own colour and marker.
        const int n = std::min(static_cast<int>(dataSets.GetCount()), CFitPassState::kDataSets);
        for (int j = 1; j < n; ++j) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
            if (pSet == nullptr)
                continue;
            // The mark comes from the earlier pass; CalculateDataSet below does not touch m_pass,
            // so the caption reports how the pass went, not this recalculation.
            const bool bFailed = m_calc.GetPassState().GetFailureMark(j) != 0;
            const CStr name = OverlayName(*pSet, bFailed);
            m_calc.CalculateDataSet(*pSet, *this, GetErrorList());
            CRSGraphCurveData& curve = AddDataSetCurve(model, j, bIsotherm);
            curve.SetCaption(OverlayCaption(name, PromptOf(*pSet), bFailed));
        }
        // The results describe the sample again.
        m_calc.CalculateDataSet(*dataSets.GetAt(0), *this, GetErrorList());
    }
    return pGraph;
}

// Expects m_calc to hold the sample's results, since its curve is added as data set 0 before
// returning.
CReportGraphData* CLineFitReportType::PrintPlot(const CStr& caption, CReportTypeData& page, CReportModel& model,
                                                CReportDataItemBase* pAfter, bool bIsotherm)
{
    const SLineFitPrint& print = GetPrintText();
    const SLineFitPlotText& text = bIsotherm ? print.isothermPlot : print.modelPlot;
    CRSGraphAxisData* pX = nullptr;
    CRSGraphAxisData* pY = nullptr;
    CReportGraphData& graph = NewGraph(page, pAfter, CStr(text.nTitle),
                                       Formatted(text.nXAxis, UnitLabel(GasPressure_T::Instance())),
                                       Formatted(text.nYAxis, UnitText<DVolumeAds>()), pX, pY);
    // AddDataSetCurve draws on this graph, so it has to be set before the first curve is added.
    m_pGraph = &graph;
    const CPlotData& options = bIsotherm ? m_calc.m_isothermPlot : m_calc.GetModelPlot();
    const CZVPoint& low = options.AxisLimits(0);
    const CZVPoint& high = options.AxisLimits(1);
    double (*const fx)(double) = bIsotherm ? &Display<DPressureAbs> : print.pModelX;
    double (*const fy)(double) = bIsotherm ? &Display<DVolumeAds> : print.pModelY;
    // The limits go through the same display functions as the points in AddDataSetCurve, so axes
    // and curves agree on units whichever plot is drawn.
    ScaleAxes(*pX, *pY, options, fx(low.x), fx(high.x), fy(low.y), fy(high.y));
    graph.SetItemPlacement(print.nPlacement);
    CRSGraphCurveData& curve = AddDataSetCurve(model, 0, bIsotherm);
    curve.SetCaption(caption);
    return &graph;
}

// Copies the current results of m_calc into new columns of the model, so the next data set can be
// calculated without changing curves already drawn. PrintPlot must have run first, because
// m_pGraph is dereferenced unchecked. nDataSet selects colour, marker and number; it does not
// select the data.
CRSGraphCurveData& CLineFitReportType::AddDataSetCurve(CReportModel& model, int nDataSet, bool bIsotherm)
{
    const SLineFitPrint& print = GetPrintText();
    const SLineFitPlotText& text = bIsotherm ? print.isothermPlot : print.modelPlot;
    CReportGraphData& graph = *m_pGraph;
    const WORD j = static_cast<WORD>(nDataSet);
    const COLORREF colour = GetOverlayColor(j);
    const COLORREF fade = FadeColor(colour, 0.5f);
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    x.SetCaption(Formatted(text.nXAxis, UnitLabel(GasPressure_T::Instance())));
    y.SetCaption(Formatted(text.nYColumn, UnitText<DVolumeAds>()));
    // The isotherm plot shows the points, the kind's plot their transformed
    // rows.
    double (*const fx)(double) = bIsotherm ? &Display<DPressureAbs> : print.pModelX;
    double (*const fy)(double) = bIsotherm ? &Display<DVolumeAds> : print.pModelY;
    // Both getters return references to vectors held by m_calc, so the loop walks the chosen table
    // without copying it.
    for (const CZVPoint& p : bIsotherm ? m_calc.GetPointTable() : m_calc.GetTransformedTable()) {
        x.AppendDouble(fx(p.x));
        y.AppendDouble(fy(p.y));
    }
    // Callers replace the caption of the returned curve with the data set's own, but the fitted
    // curve below keeps this numbered one.
    const CStr caption = FormatToStr(MakeFormat(CStr(text.pszCurve)) % nDataSet);
    CRSGraphCurveData& curve = graph.AddCurve(caption, &x, 1, &y, 2);
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetLineStyle(0);
    curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(j)));
    curve.Show();
    const CLineFit& fit = m_calc.GetLineFit();
    if (bIsotherm) {
        CDataSetColumn& cx = model.NewColumn();
        CDataSetColumn& cy = model.NewColumn();
        cx.SetCaption(CStr(IDS_P_FIT_COLUMN));
        cy.SetCaption(CStr(print.nFitColumn));
        for (const CZVPoint& p : m_calc.GetFittedTable()) {
            cx.AppendDouble(Display<DPressureAbs>(p.x));
            cy.AppendDouble(Display<DVolumeAds>(p.y));
        }
        // The fitted curve is handed over to the point curve, so it is reached through the
        // returned reference afterwards; owned is empty after the move.
        auto owned = std::make_unique<CRSGraphCurveData>();
        owned->SetXData(&cx, 1);
        owned->SetYData(&cy, 2);
        CRSGraphCurveData& fitted = curve.AddSubCurve(std::move(owned));
        fitted.SetDrawMode(CRSGraphCurveData::kLine);
        fitted.SetBoolStyle(1);
        fitted.SetCaption(caption);
        fitted.SetColor(static_cast<std::int32_t>(fade));
        fitted.SetLineStyle(0);
        // A slope of the largest double, of either sign, gets no line, and neither does a table
        // with fewer than two transformed rows. The points are shown regardless.
        fitted.Show();
    } else if (std::fabs(fit.m_dSlope) != std::numeric_limits<double>::max() &&
               m_calc.GetTransformedTable().size() > 1) {
        // The line in display values: its slope as the kind shows it, its
        // value at display x 0.
        const double b = print.pModelSlope(fit.m_dSlope);
        // Subtracting slope times fx(0) finds the stored x that is displayed as 0, which holds
        // when fx only shifts x. With fx(x) = x - 2, slope 0.5 and intercept 1, display 0 is x =
        // 2, and 1 - 0.5 * (-2) gives 2, the same as 0.5 * 2 + 1. When fx only scales x, fx(0) is
        // 0 and the intercept stays as it is.
        const double a = fy(fit.m_dIntercept - fit.m_dSlope * fx(0.0));
        CRSGraphOverlayData& line = graph.AddLineOverlay(b, a, 1, 2);
        line.SetColor(static_cast<std::int32_t>(fade));
        line.SetPenStyle(0);
        line.SetVisible(true);
    }
    return curve;
}

// ---- validation ---------------------------------------------------------------------------------------

bool CLineFitReportType::HasParameterRows(const GADList& dataSets) const
{
    // Calculate and its list are not const, so the const is cast away to run the calculation
    // before the checks are asked for. There are parameter rows as soon as one check fails.
    auto& self = const_cast<CLineFitReportType&>(*this);
    self.Calculate(const_cast<GADList&>(dataSets));
    const std::array<SLineFitCheck, 2> checks = GetChecks();
    return std::any_of(checks.begin(), checks.end(), [](const SLineFitCheck& check) { return check.bFails; });
}

CReportDataItemBase* CLineFitReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                             GADList& dataSets, CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pItem = PrintNotGenerated(dataSets, page, pAfter);
    // An item other than pAfter means that PrintNotGenerated has put something on the page, and
    // that takes the place of the validation table.
    if (pItem != pAfter)
        return pItem;
    CReportParamTable table(&page, pAfter, GetTitle(), kLeft, kRight, model);
    const CStr passed(kCheckPassedId);
    // Passed checks are listed too, with the common passed text and an empty note, so the table
    // has a row for each check whatever the outcome.
    for (const SLineFitCheck& check : GetChecks()) {
        if (check.bFails)
            table.AddRowAndNote(CStr(check.nLabel), CStr(check.nWarning), CStr(check.nNote));
        else
            table.AddRowAndNote(CStr(check.nLabel), passed, CStr());
    }
    table.AddBlankRow();
    return &table.GetTableData();
}

// ---- settings listing ----------------------------------------------------------------------------------

void CLineFitReportType::AddSettingRows(CReportParamTable& /*table*/) const {}

// Lists the switches first and then the axis settings of the plots that are on. pLast carries the
// item added last, so each table follows the one before: with only the isotherm plot on, its axis
// table comes directly after the switches.
CReportDataItemBase* CLineFitReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter, bool bShow)
{
    const SLineFitPrint& print = GetPrintText();
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), kLeft, kRight, model);
    table.AddYesNoRow(print.nOptCapacity, m_calc.m_wCapacity != 0);
    // The capacity value is listed only while its switch is on; the stored number is left out
    // otherwise.
    if (m_calc.m_wCapacity != 0)
        table.AddValueRow(print.nOptCapacityValue, DMonolayerCapacity(m_calc.m_dCapacity));
    AddSettingRows(table);
    table.AddYesNoRow(IDS_OPT_TABLE, m_calc.m_wTable != 0);
    table.AddYesNoRow(IDS_OPT_PLOT, m_calc.HasModelPlot());
    table.AddYesNoRow(IDS_OPT_ISOTHERM, m_calc.m_wIsothermPlot != 0);
    CReportDataItemBase* pLast = &table.GetTableData();
    if (m_calc.HasModelPlot())
        pLast = m_calc.GetModelPlot().AddAxisDataTable(&page, model, 0.5, pLast, CUnitList(print.pModelXUnits()),
                                                       CUnitList(print.pModelYUnits()), CStr(IDS_OPT_PLOT_AXES),
                                                       true, true, bShow);
    if (m_calc.m_wIsothermPlot != 0)
        pLast = m_calc.m_isothermPlot.AddAxisDataTable(
            &page, model, 0.5, pLast, CUnitList(GasPressure_T::Instance()),
            CUnitList(GasAmountAdsorbed_T::Instance()), CStr(IDS_OPT_ISOTHERM_AXES), true, true, bShow);
    return pLast;
}
