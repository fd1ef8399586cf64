/*
 * Gives each value class one shared formatter, a function-local static built on first use from its
 * limits, default, display and edit formats and units. Formatter() returns it by reference, so
 * limits set through that reference hold for every later use.
 */
#include "core/HeatOfAdsorptionValues.h"

#include "core/UnitTables.h"

namespace {

constexpr int kFixedNotation = SNumberFormat::FIXED;

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DHeatOfAdsorption, double)
TFormatter<double>& DHeatOfAdsorption::Formatter()
{
    static TFormatter<double> s_formatter(0.001, 1000.0, 1.0, SNumberFormat(8, 3, kFixedNotation),
                                          SNumberFormat(0, 3, kFixedNotation), CUnitList(MolarEnergy_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DBitmapWidth, double)
TFormatter<double>& DBitmapWidth::Formatter()
{
    // The default 2.0 with three decimals takes five characters, just the display width; edit
    // width 0 adds no blanks.
    static TFormatter<double> s_formatter(0.1, 7.5, 2.0, SNumberFormat(5, 3, kFixedNotation),
                                          SNumberFormat(0, 3, kFixedNotation), CUnitList());
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DBitmapHeight, double)
TFormatter<double>& DBitmapHeight::Formatter()
{
    static TFormatter<double> s_formatter(0.1, 7.5, 0.25, SNumberFormat(5, 3, kFixedNotation),
                                          SNumberFormat(0, 3, kFixedNotation), CUnitList());
    return s_formatter;
}
