/*
 * Defines the formatters behind five value classes for calibrations and heaters, each with its
 * limits, default, decimals and units. A macro generates the class body and its Formatter()
 * function, which hands out one shared object by reference, so a change made through that
 * reference is seen by later callers.
 */
#include "degas/unit/CalValuesDGX.h"

#include <utility>

#include "core/Formatter.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"

namespace {

TFormatter<double> FixedDGX(double lower, double upper, double value, int nDecimals, CUnitList units)
{
    return TFormatter<double>(lower, upper, value, SNumberFormat(0, nDecimals, SNumberFormat::FIXED),
                              SNumberFormat(0, nDecimals, SNumberFormat::FIXED), std::move(units));
}

} // namespace

// The formatter is a function-local static: its arguments, including the Instance() call for the
// units, are evaluated at the first call of Formatter() and not at program start.
#define DGX_CAL_VALUE(Name, lower, upper, value, decimals, units)                                 \
    HALDEN_FORMATTED_VALUE_BODY(Name, double)                                                     \
    TFormatter<double>& Name::Formatter()                                                         \
    {                                                                                             \
        static TFormatter<double> s_formatter = FixedDGX(lower, upper, value, decimals, units);   \
        return s_formatter;                                                                       \
    }

DGX_CAL_VALUE(DDGXCalVacuum, 0.0001, 999.9999, 0.01, 4, CUnitList(GasPressure_T::Instance()))
DGX_CAL_VALUE(DMC1000Torr, 0.0, 1000.0, 0.0, 2, CUnitList(GasPressure_T::Instance()))
DGX_CAL_VALUE(DQxCalVac, 0.0, 100000.0, 0.001, 4, CUnitList(GasPressure_T::Instance()))
DGX_CAL_VALUE(DDGXHeaterTemp, 20.0, 999.9, 30.0, 0, CUnitList(AbsTempInternalC_T::Instance()))
DGX_CAL_VALUE(DHeaterRate, 0.1, 10.0, 5.0, 1, CUnitList(AbsTempRate_T::Instance()))

#undef DGX_CAL_VALUE
