// What the surface-area kinds (BET, Langmuir, t-plot, alpha-s, Freundlich,
// Temkin) give the summary page, its checks and the control charts.
#include <algorithm>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/SummaryRows.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/SurfaceArea.h"
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/TemkinReportType.h"
#include "reports/surface/TPlotReportType.h"

namespace {

constexpr UINT IDS_SUMMARY_PLUS_MINUS = 6040;

} // namespace

// ---- BET -------------------------------------------------------------------------------------------------

void CBETReportType::AddSummaryRows(CSummaryRows& rows)
{
    // The section is tested first, so for another section neither Calculates nor IsOn is called.
    if (rows.GetSection() == SUMMARY_SURFACE_AREA && rows.Calculates(*this) && rows.IsOn(SI_BET_AREA))
        rows.AddValueRow(7501, DSurfaceArea(GetSurfaceArea(rows.GetDataSets(), 0)));
}

// A value that belongs to another report kind gives nullopt. BETArea takes the area as
// GetSurfaceArea answers it, while BETFitArea answers only from a valid fit with an area above 0.
std::optional<double> CBETReportType::GetChartValue(EKindValue which, GADList& dataSets)
{
    switch (which) {
    case EKindValue::BETArea: return GetSurfaceArea(dataSets, 0);
    case EKindValue::BETFitArea: {
        const CBETFit& fit = Fit(0);
        if (fit.IsValid() && fit.GetSurfaceArea() > 0.0)
            return fit.GetSurfaceArea();
        return std::nullopt;
    }
    case EKindValue::BETC: return GetFit(0).GetC();
    case EKindValue::BETQm: return GetFit(0).GetQm();
    case EKindValue::BETCorrelation: return GetFit(0).GetCorrelation();
    default: return std::nullopt;
    }
}

// The result is the overlap of the fit range and the report's own pressure range: 0.05 to 0.30 and
// 0.10 to 0.35 give 0.10 to 0.30. Ranges that do not overlap give dLow above dHigh, and the return
// value is still true.
bool CBETReportType::GetSinglePointRange(double& dLow, double& dHigh) const
{
    const CPressureRange& own = GetPressureRange();
    dLow = std::max(GetFitLow(), own.GetLow());
    dHigh = std::min(GetFitHigh(), own.GetHigh());
    return true;
}

// ---- Langmuir --------------------------------------------------------------------------------------------

void CLangmuirReportType::AddSummaryRows(CSummaryRows& rows)
{
    if (rows.GetSection() == SUMMARY_SURFACE_AREA && rows.Calculates(*this) && rows.IsOn(SI_LANGMUIR_AREA))
        rows.AddValueRow(7502, GetSurfaceArea());
}

// The data-set list is not used: the values are those the report holds from its last calculation.
std::optional<double> CLangmuirReportType::GetChartValue(EKindValue which, GADList& /*dataSets*/)
{
    switch (which) {
    case EKindValue::LangmuirArea: return GetSurfaceArea().GetValue();
    case EKindValue::LangmuirFitArea:
        if (GetLineFit().m_bValid != 0 && GetSurfaceArea().GetValue() > 0.0)
            return GetSurfaceArea().GetValue();
        return std::nullopt;
    case EKindValue::LangmuirConstant: return GetLangmuirConstant();
    case EKindValue::LangmuirCapacity: return GetMonolayerCapacity().GetValue();
    case EKindValue::LangmuirCorrelation: return GetCorrelation();
    default: return std::nullopt;
    }
}

// ---- t-plot ----------------------------------------------------------------------------------------------

void CTPlotReportType::AddSummaryRows(CSummaryRows& rows)
{
    if (rows.GetSection() == SUMMARY_SURFACE_AREA) {
        // Asked once for both rows, so that the two areas come from the same calculation state.
        const bool bCalculated = rows.Calculates(*this);
        const bool bMicro = bCalculated && rows.IsOn(SI_TPLOT_MICROPORE_AREA);
        const bool bExternal = bCalculated && rows.IsOn(SI_TPLOT_EXTERNAL_AREA);
        // This return must come before Table(), because Table() is what makes the section appear.
        if (!bMicro && !bExternal)
            return;
        // The section is shown even when a negative micropore area is its
        // only row.
        (void)rows.Table();
        // The micropore area is the total less the external area, so 100 and 120 give -20 and no
        // row. The external area below is shown whatever its sign.
        if (bMicro && GetResult(0).dMicroArea >= 0.0)
            rows.AddValueRow(7503, DSurfaceArea(GetResult(0).dMicroArea));
        if (bExternal)
            rows.AddValueRow(7504, DSurfaceArea(GetResult(0).dExternalArea));
    } else if (rows.GetSection() == SUMMARY_PORE_VOLUME) {
        // The switch is tested before Calculates here, so a row that is off asks for no
        // calculation.
        if (rows.IsOn(SI_TPLOT_MICROPORE_VOLUME) && rows.Calculates(*this))
            rows.AddValueRow(7516, DPoreVolume(GetResult(0).dMicroVolume));
    }
}

std::optional<double> CTPlotReportType::GetChartValue(EKindValue which, GADList& /*dataSets*/)
{
    // ResetResult leaves zeros and valid 0 after a failed line fit. Without this test a chart
    // would show those zeros as measured values.
    if (GetResult(0).valid == 0)
        return std::nullopt;
    switch (which) {
    case EKindValue::MicroporeArea: return GetMicroporeArea().GetValue();
    case EKindValue::ExternalArea: return GetExternalSurfaceArea().GetValue();
    case EKindValue::MicroporeVolume: return GetMicroporeVolume().GetValue();
    default: return std::nullopt;
    }
}

// ---- alpha-s ---------------------------------------------------------------------------------------------

void CAlphaSReportType::AddSummaryRows(CSummaryRows& rows)
{
    if (rows.GetSection() != SUMMARY_ALPHA_S || !rows.IsOn(SI_ALPHA_S) || !rows.Calculates(*this))
        return;
    // The table is opened after the tests above, so a report that is off or has no calculation
    // leaves no empty table.
    rows.OpenTable(7655);
    // The surface area is derived from a reference area, so without one above 0 the row is left
    // out. If the reference exists but the computation fails, the row stays and shows text 23247
    // in place of the area.
    if (ReferenceArea().GetValue() > 0.0) {
        DSurfaceArea0 area(0.0);
        rows.AddTextRow(CStr(23244), ComputeSurfaceArea(area) ? CSummaryRows::WithUnits(area) : CStr(23247));
    }
    GAD* pFirst = rows.GetFirstDataSet();
    // Without a first data set the factor is 0, so the volume row still appears and shows 0.
    const double factor = pFirst != nullptr ? pFirst->GetProperty(GAD::PROP_DENSITY_CONVERSION) : 0.0;
    // The intercept is an adsorbed quantity; the density conversion turns it into a pore volume.
    // An intercept of 20 with a factor of 0.0015 gives 0.03.
    rows.AddValueRow(23245, DPoreVolume(GetLineFit().m_dIntercept * factor));
}

std::optional<double> CAlphaSReportType::GetChartValue(EKindValue which, GADList& /*dataSets*/)
{
    switch (which) {
    case EKindValue::AlphaSSlope: return GetLineFit().m_dSlope;
    case EKindValue::AlphaSIntercept: return GetLineFit().m_dIntercept;
    default: return std::nullopt;
    }
}

// ---- Freundlich and Temkin -------------------------------------------------------------------------------

void CFreundlichReportType::AddSummaryRows(CSummaryRows& rows)
{
    if (rows.GetSection() != SUMMARY_FREUNDLICH || !rows.IsOn(SI_FREUNDLICH) || !rows.Calculates(*this))
        return;
    rows.OpenTable(7653);
    // Wrapped as an adsorbed quantity so that the number's text and the unit at the end of the row
    // come from the same object.
    DVolumeAds k(GetConstantValue());
    rows.AddTextRow(CStr(9136), FormatToStr(MakeFormat(CStr(u"%s %s %.4f %s")) % CSummaryRows::EditText(k) %
                                            CStr(IDS_SUMMARY_PLUS_MINUS) % GetConstantError() %
                                            CSummaryRows::UnitsOf(k)));
    // The exponent carries no unit, so the row ends with its error.
    rows.AddTextRow(CStr(9134), FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f")) % GetExponent() %
                                            CStr(IDS_SUMMARY_PLUS_MINUS) % GetExponentError()));
}

void CTemkinReportType::AddSummaryRows(CSummaryRows& rows)
{
    if (rows.GetSection() != SUMMARY_TEMKIN || !rows.IsOn(SI_TEMKIN) || !rows.Calculates(*this))
        return;
    rows.OpenTable(7654);
    // The unit of the heat is itself a format, text 9165, that takes the name of the
    // adsorbed-quantity unit; it is built first and then put in as the last argument.
    rows.AddTextRow(CStr(9164),
                    FormatToStr(MakeFormat(CStr(u"%0.6f %s %0.6f %s")) % GetHeatOfAdsorption() %
                                CStr(IDS_SUMMARY_PLUS_MINUS) % GetHeatOfAdsorptionError() %
                                FormatToStr(MakeFormatFromId(9165) %
                                            CSummaryRows::UnitText(GasAmountAdsorbed_T::Instance()))));
    // The pressure of 0.0 is never shown; the object exists to supply the name of the pressure
    // unit.
    rows.AddTextRow(CStr(9171), FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f %s")) % GetBindingConstant() %
                                            CStr(IDS_SUMMARY_PLUS_MINUS) % GetBindingConstantError() %
                                            CSummaryRows::UnitsOf(DPressureAbs(0.0))));
}
