// The printed Freundlich report: the sub-report list, the results and data
// tables, the Freundlich plot and the isotherm plot with the sample's and
// the overlays' curves, the validation table and the settings listing.
#include <cmath>
#include <limits>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/QuantityTransforms.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/SurfaceArea.h"
#include "reports/surface/FreundlichReportType.h"

using namespace NFitPrint;

// The logarithm columns and axes name the unit of the absolute pressure
// whose logarithm they show.

namespace {

constexpr UINT IDS_FREUNDLICH_RESULTS = 9132;
constexpr UINT IDS_FREUNDLICH_PLOT_TITLE = 9133;
constexpr UINT IDS_N = 9134;
constexpr UINT IDS_K_RELATIVE = 9135;
constexpr UINT IDS_FREUNDLICH_K = 9136;
constexpr UINT IDS_FREUNDLICH_CAPACITY = 9137;
constexpr UINT IDS_FREUNDLICH_FIT_COLUMN = 9138;
constexpr UINT IDS_FREUNDLICH_CORRELATION = 9141;
constexpr UINT IDS_FREUNDLICH_P_HEADER = 9142;
constexpr UINT IDS_FREUNDLICH_Q_HEADER = 9143;
constexpr UINT IDS_LOG_P_HEADER = 9144;
constexpr UINT IDS_LOG_Q_HEADER = 9145;
constexpr UINT IDS_LOG_P_AXIS = 9146;
constexpr UINT IDS_LOG_Q_AXIS = 9147;
constexpr UINT IDS_FREUNDLICH_OPT_CAPACITY = 9152;
constexpr UINT IDS_FREUNDLICH_OPT_CAPACITY_VALUE = 9153;
constexpr UINT IDS_FREUNDLICH_ISOTHERM_TITLE = 9156;
constexpr UINT IDS_FREUNDLICH_P_AXIS = 20701;
constexpr UINT IDS_FREUNDLICH_P_FIT_COLUMN = 6114;
constexpr UINT IDS_FREUNDLICH_PLUS_MINUS = 6040;
constexpr UINT IDS_N_LOW = 9985;
constexpr UINT IDS_N_LOW_NOTE = 9986;
constexpr UINT IDS_K_NEGATIVE = 9987;
constexpr UINT IDS_K_NEGATIVE_NOTE = 9988;
constexpr UINT IDS_FREUNDLICH_OPT_TABLE = 9011;
constexpr UINT IDS_FREUNDLICH_OPT_PLOT = 9012;
constexpr UINT IDS_FREUNDLICH_OPT_ISOTHERM = 9013;
constexpr UINT IDS_FREUNDLICH_OPT_PLOT_AXES = 9014;
constexpr UINT IDS_FREUNDLICH_OPT_ISOTHERM_AXES = 9015;
constexpr std::uint8_t kFreundlichPlacement = 2;

} // namespace

CReportDataItemBase* CFreundlichReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                        GADList& dataSets, CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pPrevious = PrintParameters(dataSets, page, pAfter);
    const int kind = GetSubReportKind(nSubReport);
    if (kind == 0)
        return DoError(page, model, pPrevious);
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    if (kind < 0)
        return pPrevious;
    CalculateDataSet(*dataSets.GetAt(0), *this, GetErrorList());
    if (kind == 1)
        return PrintTable(page, model, pPrevious);
    const bool bIsotherm = kind == 3;
    CReportGraphData* pGraph = PrintPlot(PromptOf(*dataSets.GetAt(0)), page, model, pPrevious, bIsotherm);
    if (PrintsOverlays()) {
        const int n = std::min(static_cast<int>(dataSets.GetCount()), CFitPassState::kDataSets);
        for (int j = 1; j < n; ++j) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
            if (pSet == nullptr)
                continue;
            const bool bFailed = m_pass.GetFailureMark(j) != 0;
            const CStr name = OverlayName(*pSet, bFailed);
            CalculateDataSet(*pSet, *this, GetErrorList());
            CRSGraphCurveData& curve = AddDataSetCurve(model, j, bIsotherm);
            curve.SetCaption(OverlayCaption(name, PromptOf(*pSet), bFailed));
        }
        CalculateDataSet(*dataSets.GetAt(0), *this, GetErrorList());
    }
    return pGraph;
}

CReportDataItemBase* CFreundlichReportType::PrintTable(CReportTypeData& page, CReportModel& model,
                                                       CReportDataItemBase* pAfter)
{
    CReportParamTable results(&page, pAfter, CStr(IDS_FREUNDLICH_RESULTS), kLeft, kRight, model);
    const CStr plusMinus(IDS_FREUNDLICH_PLUS_MINUS);
    const CStr quantityUnit = UnitText<DVolumeAds>();
    if (m_wCapacity != 0) {
        CStr capacity;
        DMonolayerCapacity(m_dCapacity).FormatForDisplay(capacity);
        capacity.Trim();
        results.AddRow(CStr(IDS_FREUNDLICH_CAPACITY),
                       FormatToStr(MakeFormat(CStr(u"%s %s")) % capacity % quantityUnit));
        results.AddRow(CStr(IDS_K_RELATIVE), FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f")) % m_dConstant %
                                                         plusMinus % m_dConstantError));
    } else {
        results.AddRow(CStr(IDS_FREUNDLICH_K), FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f %s")) % m_dConstant %
                                                           plusMinus % m_dConstantError % quantityUnit));
    }
    results.AddRow(CStr(IDS_N),
                   FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f")) % m_dExponent % plusMinus % m_dExponentError));
    results.AddRow(CStr(IDS_FREUNDLICH_CORRELATION), FormatToStr(MakeFormat(CStr(u"%0.6f")) % m_fit.m_dCorrelation));

    CReportColumnTable table(&page, &results.GetTableData(), CStr(), 4, kLeft, kRight, model);
    SetUpColumn(table, 0, Formatted(IDS_FREUNDLICH_P_HEADER, UnitText<DPressureAbs>()), 100,
                DPressureAbs().GetDisplayFormat());
    SetUpColumn(table, 1, Formatted(IDS_FREUNDLICH_Q_HEADER, quantityUnit), 80, DVolumeAds().GetDisplayFormat());
    SetUpColumn(table, 2, Formatted(IDS_LOG_P_HEADER, UnitLabel(GasPressure_T::Instance())), 100,
                DLogPressureAbs().GetDisplayFormat());
    SetUpColumn(table, 3, CStr(IDS_LOG_Q_HEADER), 80, DLogVolumeAds().GetDisplayFormat());
    std::size_t row = 0;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        table.AppendDouble(0, Display<DPressureAbs>(m_points[i].x));
        table.AppendDouble(1, Display<DVolumeAds>(m_points[i].y));
        // The logarithms of the point's own row; none for a point left out
        // of the fit (a pressure or quantity of 0 or below).
        if (row < m_sources.size() && m_sources[row] == i) {
            table.AppendDouble(2, Display<DLogPressureAbs>(m_transformed[row].x));
            table.AppendDouble(3, Display<DLogVolumeAds>(m_transformed[row].y));
            ++row;
        } else {
            table.AppendValue(2, CStr());
            table.AppendValue(3, CStr());
        }
    }
    return &table.GetTableData();
}

CReportGraphData* CFreundlichReportType::PrintPlot(const CStr& caption, CReportTypeData& page, CReportModel& model,
                                                   CReportDataItemBase* pAfter, bool bIsotherm)
{
    CRSGraphAxisData* pX = nullptr;
    CRSGraphAxisData* pY = nullptr;
    const CStr quantityUnit = UnitText<DVolumeAds>();
    const CStr xCaption = bIsotherm ? Formatted(IDS_FREUNDLICH_P_AXIS, UnitLabel(GasPressure_T::Instance()))
                                    : Formatted(IDS_LOG_P_AXIS, UnitLabel(GasPressure_T::Instance()));
    CReportGraphData& graph =
        NewGraph(page, pAfter, CStr(bIsotherm ? IDS_FREUNDLICH_ISOTHERM_TITLE : IDS_FREUNDLICH_PLOT_TITLE), xCaption,
                 Formatted(bIsotherm ? IDS_FREUNDLICH_Q_HEADER : IDS_LOG_Q_AXIS, quantityUnit), pX, pY);
    m_pGraph = &graph;
    const CPlotData& options = bIsotherm ? m_isothermPlot : m_freundlichPlot;
    const CZVPoint& low = options.AxisLimits(0);
    const CZVPoint& high = options.AxisLimits(1);
    if (bIsotherm)
        ScaleAxes(*pX, *pY, options, Display<DPressureAbs>(low.x), Display<DPressureAbs>(high.x),
                  Display<DVolumeAds>(low.y), Display<DVolumeAds>(high.y));
    else
        ScaleAxes(*pX, *pY, options, Display<DLogPressureAbs>(low.x), Display<DLogPressureAbs>(high.x),
                  Display<DLogVolumeAds>(low.y), Display<DLogVolumeAds>(high.y));
    graph.SetItemPlacement(kFreundlichPlacement);
    CRSGraphCurveData& curve = AddDataSetCurve(model, 0, bIsotherm);
    curve.SetCaption(caption);
    return &graph;
}

CRSGraphCurveData& CFreundlichReportType::AddDataSetCurve(CReportModel& model, int nDataSet, bool bIsotherm)
{
    CReportGraphData& graph = *m_pGraph;
    const WORD j = static_cast<WORD>(nDataSet);
    const COLORREF colour = GetOverlayColor(j);
    const COLORREF fade = FadeColor(colour, 0.5f);
    const CStr quantityUnit = UnitText<DVolumeAds>();
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    x.SetCaption(bIsotherm ? Formatted(IDS_FREUNDLICH_P_AXIS, UnitLabel(GasPressure_T::Instance()))
                           : Formatted(IDS_LOG_P_AXIS, UnitLabel(GasPressure_T::Instance())));
    y.SetCaption(Formatted(bIsotherm ? IDS_FREUNDLICH_Q_HEADER : IDS_LOG_Q_AXIS, quantityUnit));
    if (bIsotherm) {
        for (const CZVPoint& p : m_points) {
            x.AppendDouble(Display<DPressureAbs>(p.x));
            y.AppendDouble(Display<DVolumeAds>(p.y));
        }
    } else {
        for (const CZVPoint& p : m_transformed) {
            x.AppendDouble(Display<DLogPressureAbs>(p.x));
            y.AppendDouble(Display<DLogVolumeAds>(p.y));
        }
    }
    const CStr caption = FormatToStr(
        MakeFormat(CStr(bIsotherm ? u"CFreundlich Isotherm Plot %d" : u"Freundlich Plot %d")) % nDataSet);
    CRSGraphCurveData& curve = graph.AddCurve(caption, &x, 1, &y, 2);
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetLineStyle(0);
    curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(j)));
    curve.Show();
    if (bIsotherm) {
        CDataSetColumn& fx = model.NewColumn();
        CDataSetColumn& fy = model.NewColumn();
        fx.SetCaption(CStr(IDS_FREUNDLICH_P_FIT_COLUMN));
        fy.SetCaption(CStr(IDS_FREUNDLICH_FIT_COLUMN));
        for (const CZVPoint& p : m_fitted) {
            fx.AppendDouble(Display<DPressureAbs>(p.x));
            fy.AppendDouble(Display<DVolumeAds>(p.y));
        }
        auto owned = std::make_unique<CRSGraphCurveData>();
        owned->SetXData(&fx, 1);
        owned->SetYData(&fy, 2);
        CRSGraphCurveData& fit = curve.AddSubCurve(std::move(owned));
        fit.SetDrawMode(CRSGraphCurveData::kLine);
        fit.SetBoolStyle(1);
        fit.SetCaption(caption);
        fit.SetColor(static_cast<std::int32_t>(fade));
        fit.SetLineStyle(0);
        fit.Show();
    } else if (std::fabs(m_fit.m_dSlope) != std::numeric_limits<double>::max() && m_transformed.size() > 1) {
        const double b = m_fit.m_dSlope;
        const double a =
            Display<DLogVolumeAds>(m_fit.m_dIntercept - m_fit.m_dSlope * Display<DLogPressureAbs>(0.0));
        CRSGraphOverlayData& line = graph.AddLineOverlay(b, a, 1, 2);
        line.SetColor(static_cast<std::int32_t>(fade));
        line.SetPenStyle(0);
        line.SetVisible(true);
    }
    return curve;
}

// ---- validation ---------------------------------------------------------------------------------------

bool CFreundlichReportType::HasParameterRows(const GADList& dataSets) const
{
    auto& self = const_cast<CFreundlichReportType&>(*this);
    self.Calculate(const_cast<GADList&>(dataSets));
    return CheckExponent(m_dExponent) || CheckConstant(m_dConstant);
}

CReportDataItemBase* CFreundlichReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                                GADList& dataSets, CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pItem = PrintNotGenerated(dataSets, page, pAfter);
    if (pItem != pAfter)
        return pItem;
    CReportParamTable table(&page, pAfter, GetTitle(), kLeft, kRight, model);
    const CStr passed(kCheckPassedId);
    if (CheckExponent(m_dExponent))
        table.AddRowAndNote(CStr(IDS_N), CStr(IDS_N_LOW), CStr(IDS_N_LOW_NOTE));
    else
        table.AddRowAndNote(CStr(IDS_N), passed, CStr());
    if (CheckConstant(m_dConstant))
        table.AddRowAndNote(CStr(IDS_FREUNDLICH_K), CStr(IDS_K_NEGATIVE), CStr(IDS_K_NEGATIVE_NOTE));
    else
        table.AddRowAndNote(CStr(IDS_FREUNDLICH_K), passed, CStr());
    table.AddBlankRow();
    return &table.GetTableData();
}

// ---- settings listing ----------------------------------------------------------------------------------

CReportDataItemBase* CFreundlichReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                         CReportDataItemBase* pAfter, bool bShow)
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), kLeft, kRight, model);
    table.AddYesNoRow(IDS_FREUNDLICH_OPT_CAPACITY, m_wCapacity != 0);
    if (m_wCapacity != 0)
        table.AddValueRow(IDS_FREUNDLICH_OPT_CAPACITY_VALUE, DMonolayerCapacity(m_dCapacity));
    table.AddYesNoRow(IDS_FREUNDLICH_OPT_TABLE, m_wTable != 0);
    table.AddYesNoRow(IDS_FREUNDLICH_OPT_PLOT, m_wFreundlichPlot != 0);
    table.AddYesNoRow(IDS_FREUNDLICH_OPT_ISOTHERM, m_wIsothermPlot != 0);
    CReportDataItemBase* pLast = &table.GetTableData();
    const CUnitList xUnits(GasPressure_T::Instance());
    const CUnitList yUnits(GasAmountAdsorbed_T::Instance());
    if (m_wFreundlichPlot != 0)
        pLast = m_freundlichPlot.AddAxisDataTable(
            &page, model, 0.5, pLast, CUnitList(GasLogPressure_T::Instance()),
            CUnitList(GasLogAmountAdsorbed_T::Instance()), CStr(IDS_FREUNDLICH_OPT_PLOT_AXES), true, true, bShow);
    if (m_wIsothermPlot != 0)
        pLast = m_isothermPlot.AddAxisDataTable(&page, model, 0.5, pLast, xUnits, yUnits,
                                                CStr(IDS_FREUNDLICH_OPT_ISOTHERM_AXES), true, true, bShow);
    return pLast;
}
