// The printed Temkin report: the sub-report list, the results and data
// tables, the Temkin plot and the isotherm plot with the sample's and the
// overlays' curves, the validation table and the settings listing.
#include <cmath>
#include <limits>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/HeatOfAdsorptionValues.h"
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
#include "reports/surface/TemkinReportType.h"

using namespace NFitPrint;

// The logarithm columns and axes name the unit of the absolute pressure
// whose logarithm they show.

namespace {

constexpr UINT IDS_TEMKIN_RESULTS = 9162;
constexpr UINT IDS_TEMKIN_PLOT_TITLE = 9163;
constexpr UINT IDS_TEMKIN_ISOTHERM_TITLE = 9213;
constexpr UINT IDS_H_PLAIN = 9164;
constexpr UINT IDS_H_PLAIN_UNIT = 9165;
constexpr UINT IDS_H_CAPACITY = 9166;
constexpr UINT IDS_H_HEAT = 9167;
constexpr UINT IDS_H_BOTH = 9170;
constexpr UINT IDS_TEMKIN_K = 9171;
constexpr UINT IDS_TEMKIN_CAPACITY = 9173;
constexpr UINT IDS_HEAT = 9174;
constexpr UINT IDS_TEMKIN_CORRELATION = 9175;
constexpr UINT IDS_TEMKIN_P_HEADER = 9176;
constexpr UINT IDS_TEMKIN_Q_HEADER = 9177;
constexpr UINT IDS_TEMKIN_FIT_COLUMN = 9178;
constexpr UINT IDS_LN_HEADER = 9200;
constexpr UINT IDS_LN_AXIS = 9201;
constexpr UINT IDS_Q_AXIS = 9202;
constexpr UINT IDS_TEMKIN_P_AXIS = 20701;
constexpr UINT IDS_TEMKIN_P_FIT_COLUMN = 6114;
constexpr UINT IDS_KJ_MOL = 6016;
constexpr UINT IDS_TEMKIN_PLUS_MINUS = 6040;
constexpr UINT IDS_K_LOW = 9981;
constexpr UINT IDS_K_LOW_NOTE = 9982;
constexpr UINT IDS_H_NEGATIVE = 9983;
constexpr UINT IDS_H_NEGATIVE_NOTE = 9984;
constexpr UINT IDS_TEMKIN_OPT_CAPACITY = 9205;
constexpr UINT IDS_TEMKIN_OPT_CAPACITY_VALUE = 9206;
constexpr UINT IDS_OPT_HEAT = 9207;
constexpr UINT IDS_OPT_HEAT_VALUE = 9210;
constexpr UINT IDS_TEMKIN_OPT_TABLE = 9011;
constexpr UINT IDS_TEMKIN_OPT_PLOT = 9012;
constexpr UINT IDS_TEMKIN_OPT_ISOTHERM = 9013;
constexpr UINT IDS_TEMKIN_OPT_PLOT_AXES = 9014;
constexpr UINT IDS_TEMKIN_OPT_ISOTHERM_AXES = 9015;
constexpr std::uint8_t kTemkinPlacement = 2;

// The entered heat of adsorption with the unit text of string 6016.
void AddHeatRow(CReportParamTable& table, const DHeatOfAdsorption& heat, const CStr& unit)
{
    CStr text;
    heat.FormatForDisplay(text);
    text.Trim();
    table.AddTextRow(IDS_HEAT, FormatToStr(MakeFormat(CStr(u"%s %s")) % text % unit));
}

} // namespace

CReportDataItemBase* CTemkinReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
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
        // The results describe the sample again.
        CalculateDataSet(*dataSets.GetAt(0), *this, GetErrorList());
    }
    return pGraph;
}

CReportDataItemBase* CTemkinReportType::PrintTable(CReportTypeData& page, CReportModel& model,
                                                   CReportDataItemBase* pAfter)
{
    CReportParamTable results(&page, pAfter, CStr(IDS_TEMKIN_RESULTS), kLeft, kRight, model);
    const CStr kjmol(IDS_KJ_MOL);
    if (m_wCapacity != 0 && m_wHeat != 0) {
        results.AddValueRow(IDS_TEMKIN_CAPACITY, DMonolayerCapacity(m_dCapacity));
        AddHeatRow(results, DHeatOfAdsorption(m_dHeatOfAdsorption), kjmol);
        results.AddDoubleErrRow(IDS_H_BOTH, 4, m_dHeat, m_dHeatError);
    } else if (m_wCapacity != 0) {
        results.AddValueRow(IDS_TEMKIN_CAPACITY, DMonolayerCapacity(m_dCapacity));
        results.AddDoubleErrRow(IDS_H_CAPACITY, 4, m_dHeat, m_dHeatError, &kjmol);
    } else if (m_wHeat != 0) {
        AddHeatRow(results, DHeatOfAdsorption(m_dHeatOfAdsorption), kjmol);
        const CStr unit = UnitText<DInverseVolume>();
        results.AddDoubleErrRow(IDS_H_HEAT, 6, m_dHeat, m_dHeatError, &unit);
    } else {
        const CStr unit = Formatted(IDS_H_PLAIN_UNIT, UnitText<DVolumeAds>());
        results.AddDoubleErrRow(IDS_H_PLAIN, 6, m_dHeat, m_dHeatError, &unit);
    }
    results.AddRow(CStr(IDS_TEMKIN_K), FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f 1/%s")) % m_dBinding %
                                            CStr(IDS_TEMKIN_PLUS_MINUS) % m_dBindingError %
                                            UnitLabel(GasPressure_T::Instance())));
    results.AddDoubleRow(IDS_TEMKIN_CORRELATION, 6, m_fit.m_dCorrelation);

    CReportColumnTable table(&page, &results.GetTableData(), CStr(), 3, kLeft, kRight, model);
    SetUpColumn(table, 0, Formatted(IDS_TEMKIN_P_HEADER, UnitText<DPressureAbs>()), 100,
                DPressureAbs().GetDisplayFormat());
    SetUpColumn(table, 1, Formatted(IDS_TEMKIN_Q_HEADER, UnitText<DVolumeAds>()), 80, DVolumeAds().GetDisplayFormat());
    SetUpColumn(table, 2, Formatted(IDS_LN_HEADER, UnitLabel(GasPressure_T::Instance())), 100,
                DLnPressureAbs().GetDisplayFormat());
    std::size_t row = 0;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        table.AppendDouble(0, Display<DPressureAbs>(m_points[i].x));
        table.AppendDouble(1, Display<DVolumeAds>(m_points[i].y));
        // A point left out of the fit (pressure 0) has no ln p.
        if (row < m_sources.size() && m_sources[row] == i)
            table.AppendDouble(2, Display<DLnPressureAbs>(m_transformed[row++].x));
        else
            table.AppendValue(2, CStr());
    }
    return &table.GetTableData();
}

CReportGraphData* CTemkinReportType::PrintPlot(const CStr& caption, CReportTypeData& page, CReportModel& model,
                                               CReportDataItemBase* pAfter, bool bIsotherm)
{
    CRSGraphAxisData* pX = nullptr;
    CRSGraphAxisData* pY = nullptr;
    const CStr xCaption = bIsotherm ? Formatted(IDS_TEMKIN_P_AXIS, UnitLabel(GasPressure_T::Instance()))
                                    : Formatted(IDS_LN_AXIS, UnitLabel(GasPressure_T::Instance()));
    CReportGraphData& graph =
        NewGraph(page, pAfter, CStr(bIsotherm ? IDS_TEMKIN_ISOTHERM_TITLE : IDS_TEMKIN_PLOT_TITLE), xCaption,
                 Formatted(IDS_Q_AXIS, UnitText<DVolumeAds>()), pX, pY);
    m_pGraph = &graph;
    const CPlotData& options = bIsotherm ? static_cast<const CPlotData&>(m_isothermPlot) : m_temkinPlot;
    const CZVPoint& low = options.AxisLimits(0);
    const CZVPoint& high = options.AxisLimits(1);
    const double xLow = bIsotherm ? Display<DPressureAbs>(low.x) : Display<DLnPressureAbs>(low.x);
    const double xHigh = bIsotherm ? Display<DPressureAbs>(high.x) : Display<DLnPressureAbs>(high.x);
    ScaleAxes(*pX, *pY, options, xLow, xHigh, Display<DVolumeAds>(low.y), Display<DVolumeAds>(high.y));
    graph.SetItemPlacement(kTemkinPlacement);
    CRSGraphCurveData& curve = AddDataSetCurve(model, 0, bIsotherm);
    curve.SetCaption(caption);
    return &graph;
}

CRSGraphCurveData& CTemkinReportType::AddDataSetCurve(CReportModel& model, int nDataSet, bool bIsotherm)
{
    CReportGraphData& graph = *m_pGraph;
    const WORD j = static_cast<WORD>(nDataSet);
    const COLORREF colour = GetOverlayColor(j);
    const COLORREF fade = FadeColor(colour, 0.5f);
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    x.SetCaption(bIsotherm ? Formatted(IDS_TEMKIN_P_AXIS, UnitLabel(GasPressure_T::Instance()))
                           : Formatted(IDS_LN_AXIS, UnitLabel(GasPressure_T::Instance())));
    y.SetCaption(Formatted(bIsotherm ? IDS_TEMKIN_Q_HEADER : IDS_Q_AXIS, UnitText<DVolumeAds>()));
    if (bIsotherm) {
        for (const CZVPoint& p : m_points) {
            x.AppendDouble(Display<DPressureAbs>(p.x));
            y.AppendDouble(Display<DVolumeAds>(p.y));
        }
    } else {
        for (const CZVPoint& p : m_transformed) {
            x.AppendDouble(Display<DLnPressureAbs>(p.x));
            y.AppendDouble(Display<DVolumeAds>(p.y));
        }
    }
    const CStr caption = FormatToStr(
        MakeFormat(CStr(bIsotherm ? u"Temkin Isotherm Plot %d" : u"Temkin Plot %d")) % nDataSet);
    CRSGraphCurveData& curve = graph.AddCurve(caption, &x, 1, &y, 2);
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.SetColor(static_cast<std::int32_t>(colour));
    curve.SetLineStyle(0);
    curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(j)));
    curve.Show();
    if (bIsotherm) {
        CDataSetColumn& fx = model.NewColumn();
        CDataSetColumn& fy = model.NewColumn();
        fx.SetCaption(CStr(IDS_TEMKIN_P_FIT_COLUMN));
        fy.SetCaption(CStr(IDS_TEMKIN_FIT_COLUMN));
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
        const double b = Display<DVolumeAds>(m_fit.m_dSlope);
        const double a =
            Display<DVolumeAds>(m_fit.m_dIntercept - m_fit.m_dSlope * Display<DLnPressureAbs>(0.0));
        CRSGraphOverlayData& line = graph.AddLineOverlay(b, a, 1, 2);
        line.SetColor(static_cast<std::int32_t>(fade));
        line.SetPenStyle(0);
        line.SetVisible(true);
    }
    return curve;
}

// ---- validation ---------------------------------------------------------------------------------------

bool CTemkinReportType::HasParameterRows(const GADList& dataSets) const
{
    auto& self = const_cast<CTemkinReportType&>(*this);
    self.Calculate(const_cast<GADList&>(dataSets));
    return CheckBindingConstant(m_dBinding) || CheckHeatOfAdsorption(m_dHeat);
}

CReportDataItemBase* CTemkinReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                            GADList& dataSets, CReportDataItemBase* pAfter)
{
    CReportDataItemBase* pItem = PrintNotGenerated(dataSets, page, pAfter);
    if (pItem != pAfter)
        return pItem;
    CReportParamTable table(&page, pAfter, GetTitle(), kLeft, kRight, model);
    const CStr passed(kCheckPassedId);
    if (CheckBindingConstant(m_dBinding))
        table.AddRowAndNote(CStr(IDS_TEMKIN_K), CStr(IDS_K_LOW), CStr(IDS_K_LOW_NOTE));
    else
        table.AddRowAndNote(CStr(IDS_TEMKIN_K), passed, CStr());
    if (CheckHeatOfAdsorption(m_dHeat))
        table.AddRowAndNote(CStr(IDS_H_CAPACITY), CStr(IDS_H_NEGATIVE), CStr(IDS_H_NEGATIVE_NOTE));
    else
        table.AddRowAndNote(CStr(IDS_H_CAPACITY), passed, CStr());
    table.AddBlankRow();
    return &table.GetTableData();
}

// ---- settings listing ----------------------------------------------------------------------------------

CReportDataItemBase* CTemkinReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                     CReportDataItemBase* pAfter, bool bShow)
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), kLeft, kRight, model);
    table.AddYesNoRow(IDS_TEMKIN_OPT_CAPACITY, m_wCapacity != 0);
    if (m_wCapacity != 0)
        table.AddValueRow(IDS_TEMKIN_OPT_CAPACITY_VALUE, DMonolayerCapacity(m_dCapacity));
    table.AddYesNoRow(IDS_OPT_HEAT, m_wHeat != 0);
    if (m_wHeat != 0)
        table.AddValueRow(IDS_OPT_HEAT_VALUE, DHeatOfAdsorption(m_dHeatOfAdsorption));
    table.AddYesNoRow(IDS_TEMKIN_OPT_TABLE, m_wTable != 0);
    table.AddYesNoRow(IDS_TEMKIN_OPT_PLOT, m_wTemkinPlot != 0);
    table.AddYesNoRow(IDS_TEMKIN_OPT_ISOTHERM, m_wIsothermPlot != 0);
    CReportDataItemBase* pLast = &table.GetTableData();
    const CUnitList xUnits(GasPressure_T::Instance());
    const CUnitList yUnits(GasAmountAdsorbed_T::Instance());
    if (m_wTemkinPlot != 0)
        pLast = m_temkinPlot.AddAxisDataTable(&page, model, 0.5, pLast, CUnitList(GasLnPressure_T::Instance()),
                                              yUnits, CStr(IDS_TEMKIN_OPT_PLOT_AXES), true, true, bShow);
    if (m_wIsothermPlot != 0)
        pLast = m_isothermPlot.AddAxisDataTable(&page, model, 0.5, pLast, xUnits, yUnits,
                                                CStr(IDS_TEMKIN_OPT_ISOTHERM_AXES), true, true, bShow);
    return pLast;
}
