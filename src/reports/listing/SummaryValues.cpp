/*
 * Gives each of the two value classes one shared formatter, built on the first call and kept from
 * then on, which holds its limits, default and number formats.
 */
#include "reports/listing/SummaryValues.h"

#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DNanoparticleSize, double)
TFormatter<double>& DNanoparticleSize::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 9999.999, 10.0, SNumberFormat(8, 3, SNumberFormat::FIXED),
                                          SNumberFormat(0, 3, SNumberFormat::FIXED),
                                          CUnitList(SmallLength_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DGeneric, double)
TFormatter<double>& DGeneric::Formatter()
{
    // No unit list is passed, as the number is dimensionless.
    static TFormatter<double> s_formatter(-10000.0, 10000.0, 0.0, SNumberFormat(11, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED));
    return s_formatter;
}
