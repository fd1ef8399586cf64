/*
 * Defines the numeric values of the degas script steps, each from one macro row that gives the
 * class its body and its Formatter(). A formatter is a function-local static: the first call
 * builds it and later calls return the same object, so the callers for one class share its limits,
 * default and formats.
 */
#include "degas/unit/DegixValues.h"

#include <utility>

#include "core/Formatter.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"

namespace {

// A fixed-point formatter shown nWidth wide and edited at free width, both
// with nDecimals.
TFormatter<double> Fixed(double lower, double upper, double value, int nWidth, int nDecimals, CUnitList units)
{
    return TFormatter<double>(lower, upper, value, SNumberFormat(nWidth, nDecimals, SNumberFormat::FIXED),
                              SNumberFormat(0, nDecimals, SNumberFormat::FIXED), std::move(units));
}

} // namespace

// The units expression is part of the static's initialiser, so a quantity's Instance() is called
// on the first Formatter() call and not again.
#define DEGIX_VALUE(Name, lower, upper, value, width, decimals, units)                          \
    HALDEN_FORMATTED_VALUE_BODY(Name, double)                                                   \
    TFormatter<double>& Name::Formatter()                                                       \
    {                                                                                           \
        static TFormatter<double> s_formatter = Fixed(lower, upper, value, width, decimals, units); \
        return s_formatter;                                                                     \
    }

// The rows must agree with the table in the header. DServoTarget3, for example, accepts 0 to 1000,
// starts at 760 and is shown 8 wide with 3 decimals.
DEGIX_VALUE(DRepeatInt, 1.0, 50.0, 1.0, 3, 0, CUnitList())
DEGIX_VALUE(DScrDGXPressSlope, 0.000001, 500.0, 1.0, 10, 6, CUnitList())
DEGIX_VALUE(DScrDGXTempSlope, 0.1, 50.0, 1.0, 4, 1, CUnitList())
DEGIX_VALUE(DScrDGXInterval, 1.0, 1000.0, 1.0, 8, 2, CUnitList())
DEGIX_VALUE(DScrDGXStablePoints, 11.0, 99.0, 11.0, 4, 0, CUnitList())
DEGIX_VALUE(DScrDGXMantleNum, 1.0, 6.0, 1.0, 1, 0, CUnitList())
DEGIX_VALUE(DScrDGXTimeMin, 0.01, 99999.99, 1.0, 8, 2, CUnitList(Time_Minutes_T::Instance()))
DEGIX_VALUE(DScrDGXTimeSec, 0.01, 99999.99, 1.0, 8, 2, CUnitList(Time_Seconds_T::Instance()))
DEGIX_VALUE(DServoTarget3, 0.0, 1000.0, 760.0, 8, 3, CUnitList(GasPressure_T::Instance()))
DEGIX_VALUE(DTempCHeaterDegas, 20.0, 400.0, 20.0, 4, 0, CUnitList(AbsTempInternalC_T::Instance()))

#undef DEGIX_VALUE
