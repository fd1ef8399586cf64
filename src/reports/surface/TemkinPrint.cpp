// The printed Temkin report: the results and data tables, and what its
// plots, validation table and settings listing print in its own words.
#include <array>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/HeatOfAdsorptionValues.h"
#include "core/UnitTables.h"
#include "reports/model/QuantityTransforms.h"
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

// The entered heat of adsorption with the unit text of string 6016.
void AddHeatRow(CReportParamTable& table, const DHeatOfAdsorption& heat, const CStr& unit)
{
    // The formatted value is trimmed so that padding from the display format does not come between
    // the row label, the number and its unit.
    CStr text;
    heat.FormatForDisplay(text);
    text.Trim();
    table.AddTextRow(IDS_HEAT, FormatToStr(MakeFormat(CStr(u"%s %s")) % text % unit));
}

// The entries are positional and must keep the order of the members of SLineFitPrint. The units
// come through captureless lambdas, which defer the Instance() calls until the units are asked for
// and let the table remain a constant expression.
constexpr SLineFitPrint kTemkinPrint{
    {IDS_TEMKIN_PLOT_TITLE, IDS_LN_AXIS, IDS_Q_AXIS, IDS_Q_AXIS, u"Temkin Plot %d"},
    {IDS_TEMKIN_ISOTHERM_TITLE, IDS_TEMKIN_P_AXIS, IDS_Q_AXIS, IDS_TEMKIN_Q_HEADER, u"Temkin Isotherm Plot %d"},
    &Display<DLnPressureAbs>,
    &Display<DVolumeAds>,
    // The quantity axis shows the slope in the active quantity unit.
    &Display<DVolumeAds>,
    IDS_TEMKIN_FIT_COLUMN,
    IDS_TEMKIN_OPT_CAPACITY,
    IDS_TEMKIN_OPT_CAPACITY_VALUE,
    []() -> const CUnitsType& { return GasLnPressure_T::Instance(); },
    []() -> const CUnitsType& { return GasAmountAdsorbed_T::Instance(); },
    2,
};

} // namespace

// Prints what the last calculation left in the members; after CFitPassState::Run with a usable
// sample that is the sample. The returned item is the data table, the lower of the two, so that
// whatever follows can be linked beneath it.
CReportDataItemBase* CTemkinReportType::PrintTable(CReportTypeData& page, CReportModel& model,
                                                   CReportDataItemBase* pAfter)
{
    CReportParamTable results(&page, pAfter, CStr(IDS_TEMKIN_RESULTS), kLeft, kRight, model);
    const CStr kjmol(IDS_KJ_MOL);
    // The four cases mirror the scaling in FitTemkin, so label and unit must change together with
    // it. R·T/slope is in kJ/mol per quantity unit. Multiplying by the capacity leaves kJ/mol,
    // dividing by the entered heat leaves one over the quantity unit, and doing both leaves a
    // plain number, which is why that row has no unit. Entered values are printed above the result
    // they went into.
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
    // The constant is the exponential of a term free of units minus the logarithm of the pressure
    // unit, so it is shown per active pressure unit, as FitTemkin calculated it.
    results.AddRow(CStr(IDS_TEMKIN_K), FormatToStr(MakeFormat(CStr(u"%0.4f %s %0.4f 1/%s")) % m_dBinding %
                                            CStr(IDS_TEMKIN_PLUS_MINUS) % m_dBindingError %
                                            UnitLabel(GasPressure_T::Instance())));
    results.AddDoubleRow(IDS_TEMKIN_CORRELATION, 6, m_fit.m_dCorrelation);

    // Linked to the results table, with an empty title, so that it follows as its continuation.
    CReportColumnTable table(&page, &results.GetTableData(), CStr(), 3, kLeft, kRight, model);
    // Headings, formats and the Display calls in the loop below use the same value types; changing
    // one alone would put numbers under the wrong unit.
    SetUpColumn(table, 0, Formatted(IDS_TEMKIN_P_HEADER, UnitText<DPressureAbs>()), 100,
                DPressureAbs().GetDisplayFormat());
    SetUpColumn(table, 1, Formatted(IDS_TEMKIN_Q_HEADER, UnitText<DVolumeAds>()), 80, DVolumeAds().GetDisplayFormat());
    SetUpColumn(table, 2, Formatted(IDS_LN_HEADER, UnitLabel(GasPressure_T::Instance())), 100,
                DLnPressureAbs().GetDisplayFormat());
    // Counts the fitted points, while i counts all points. This works because m_sources holds
    // indexes in ascending order. With pressures 0, 10 and 20, m_sources is {1, 2}: at i = 0 the
    // cell stays blank and row stays 0, at i = 1 m_transformed[0] is printed and row becomes 1, at
    // i = 2 m_transformed[1]. The blank cell keeps the three columns at equal length.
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

const SLineFitPrint& CTemkinReportType::GetPrintText() const
{
    return kTemkinPrint;
}

// Each check pairs a row label and the outcome of its test with two message strings. The tests are
// strict: a binding constant of exactly 1 or a heat of exactly 0 raises nothing. A falling fitted
// line gives a negative slope and so a negative heat, which the second check catches.
std::array<SLineFitCheck, 2> CTemkinReportType::GetChecks() const
{
    return {{{IDS_TEMKIN_K, CheckBindingConstant(m_dBinding), IDS_K_LOW, IDS_K_LOW_NOTE},
             {IDS_H_CAPACITY, CheckHeatOfAdsorption(m_dHeat), IDS_H_NEGATIVE, IDS_H_NEGATIVE_NOTE}}};
}

void CTemkinReportType::AddSettingRows(CReportParamTable& table) const
{
    // The entered heat is listed just when it is in use; a value kept while the option is off does
    // not show.
    table.AddYesNoRow(IDS_OPT_HEAT, m_wHeat != 0);
    if (m_wHeat != 0)
        table.AddValueRow(IDS_OPT_HEAT_VALUE, DHeatOfAdsorption(m_dHeatOfAdsorption));
}
