/*
 * Defines the dose amount's value class and its formatter, a local static built at first use and
 * then shared by the values of the class.
 */
#include "collecteddata/CollectedDataValues.h"

#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DDoseAmount, double)
TFormatter<double>& DDoseAmount::Formatter()
{
    static TFormatter<double> s_formatter(0.001, 10.0, 0.001, SNumberFormat(6, 3, SNumberFormat::FIXED),
                                          SNumberFormat(6, 3, SNumberFormat::FIXED),
                                          CUnitList(GasAmountAdsorbed_T::Instance()));
    return s_formatter;
}
