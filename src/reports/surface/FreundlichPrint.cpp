// The printed Freundlich report: the results and data tables, and what
// its plots, validation table and settings listing print in its own words.
#include <array>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/model/QuantityTransforms.h"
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
// Used as the heading of the quantity column and again for the isotherm plot in kFreundlichPrint,
// so a change of this string alters both.
constexpr UINT IDS_FREUNDLICH_Q_HEADER = 9143;
constexpr UINT IDS_LOG_P_HEADER = 9144;
constexpr UINT IDS_LOG_Q_HEADER = 9145;
constexpr UINT IDS_LOG_P_AXIS = 9146;
constexpr UINT IDS_LOG_Q_AXIS = 9147;
constexpr UINT IDS_FREUNDLICH_OPT_CAPACITY = 9152;
constexpr UINT IDS_FREUNDLICH_OPT_CAPACITY_VALUE = 9153;
constexpr UINT IDS_FREUNDLICH_ISOTHERM_TITLE = 9156;
constexpr UINT IDS_FREUNDLICH_P_AXIS = 20701;
constexpr UINT IDS_FREUNDLICH_PLUS_MINUS = 6040;
constexpr UINT IDS_N_LOW = 9985;
constexpr UINT IDS_N_LOW_NOTE = 9986;
constexpr UINT IDS_K_NEGATIVE = 9987;
constexpr UINT IDS_K_NEGATIVE_NOTE = 9988;

// The Freundlich plot's line has the fitted slope itself: both its axes
// are logarithms.
double FitSlope(double dSlope) { return dSlope; }

// The entries are matched to SLineFitPrint by position, and the string ids share one type, so two
// swapped ids would still compile and print the wrong text. The unit types are given as functions,
// so Instance() is called when the printing asks for it and not when this constant is set up.
constexpr SLineFitPrint kFreundlichPrint{
    {IDS_FREUNDLICH_PLOT_TITLE, IDS_LOG_P_AXIS, IDS_LOG_Q_AXIS, IDS_LOG_Q_AXIS, u"Freundlich Plot %d"},
    {IDS_FREUNDLICH_ISOTHERM_TITLE, IDS_FREUNDLICH_P_AXIS, IDS_FREUNDLICH_Q_HEADER, IDS_FREUNDLICH_Q_HEADER,
     u"CFreundlich Isotherm Plot %d"},
    &Display<DLogPressureAbs>,
    &Display<DLogVolumeAds>,
    &FitSlope,
    IDS_FREUNDLICH_FIT_COLUMN,
    IDS_FREUNDLICH_OPT_CAPACITY,
    IDS_FREUNDLICH_OPT_CAPACITY_VALUE,
    []() -> const CUnitsType& { return GasLogPressure_T::Instance(); },
    []() -> const CUnitsType& { return GasLogAmountAdsorbed_T::Instance(); },
    2,
};

} // namespace

// Prints the fit results and below them one row for each measured point. It reads the members the
// fit left behind and calculates nothing itself. The data table is placed after the results table
// and is the one returned, so the next item follows both.
CReportDataItemBase* CFreundlichReportType::PrintTable(CReportTypeData& page, CReportModel& model,
                                                       CReportDataItemBase* pAfter)
{
    CReportParamTable results(&page, pAfter, CStr(IDS_FREUNDLICH_RESULTS), kLeft, kRight, model);
    const CStr plusMinus(IDS_FREUNDLICH_PLUS_MINUS);
    const CStr quantityUnit = UnitText<DVolumeAds>();
    // With a capacity in use the constant is printed without a unit, under its own label and after
    // the capacity. Without one it carries the quantity unit. A constant of 1.23456 with an error
    // of 0.012 prints as 1.2346 and 0.0120 around the plus-minus string.
    if (m_wCapacity != 0) {
        CStr capacity;
        DMonolayerCapacity(m_dCapacity).FormatForDisplay(capacity);
        // The formatted number may be padded for a column; inside a sentence-like row the blanks
        // would show.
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
    // Six decimals keep good fits apart: 0.99996 would round to 1.0000 with four.
    results.AddRow(CStr(IDS_FREUNDLICH_CORRELATION), FormatToStr(MakeFormat(CStr(u"%0.6f")) % m_fit.m_dCorrelation));

    CReportColumnTable table(&page, &results.GetTableData(), CStr(), 4, kLeft, kRight, model);
    SetUpColumn(table, 0, Formatted(IDS_FREUNDLICH_P_HEADER, UnitText<DPressureAbs>()), 100,
                DPressureAbs().GetDisplayFormat());
    SetUpColumn(table, 1, Formatted(IDS_FREUNDLICH_Q_HEADER, quantityUnit), 80, DVolumeAds().GetDisplayFormat());
    SetUpColumn(table, 2, Formatted(IDS_LOG_P_HEADER, UnitLabel(GasPressure_T::Instance())), 100,
                DLogPressureAbs().GetDisplayFormat());
    SetUpColumn(table, 3, CStr(IDS_LOG_Q_HEADER), 80, DLogVolumeAds().GetDisplayFormat());
    // row walks through the fitted points while i walks through all of them; m_sources[row] is the
    // index in m_points that fitted point row came from. With four points and point 1 left out,
    // m_sources is 0, 2, 3: row waits at 1 while i is 1, then matches again at i = 2. This needs
    // m_sources in ascending order, since an index already passed would hold row back and leave
    // the remaining rows blank.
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
            // The empty cells keep the four columns equally long. Without them the next logarithms
            // would move up beside the wrong point.
            table.AppendValue(2, CStr());
            table.AppendValue(3, CStr());
        }
    }
    return &table.GetTableData();
}

// The constant has static storage, so the returned reference stays valid after the report is gone.
const SLineFitPrint& CFreundlichReportType::GetPrintText() const
{
    return kFreundlichPrint;
}

// Tests the same exponent and constant that the results table prints, so both speak of the same
// fit. The outer two pairs of braces belong to std::array and the array inside it, the inner ones
// to each check.
std::array<SLineFitCheck, 2> CFreundlichReportType::GetChecks() const
{
    return {{{IDS_N, CheckExponent(m_dExponent), IDS_N_LOW, IDS_N_LOW_NOTE},
             {IDS_FREUNDLICH_K, CheckConstant(m_dConstant), IDS_K_NEGATIVE, IDS_K_NEGATIVE_NOTE}}};
}
