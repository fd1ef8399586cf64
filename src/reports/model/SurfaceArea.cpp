/*
 * Supplies the number formatters behind two report value classes; each formatter is a
 * function-local static, built on first use and then shared by every value of its class.
 */
#include "reports/model/SurfaceArea.h"

#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DSurfaceArea, double)
TFormatter<double>& DSurfaceArea::Formatter()
{
    // Width 9 is just enough for the upper limit, 9999.9999.
    static TFormatter<double> s_formatter(0.0001, 9999.9999, 1.0, SNumberFormat(9, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(SurfaceArea_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DMonolayerCapacity, double)
TFormatter<double>& DMonolayerCapacity::Formatter()
{
    static TFormatter<double> s_formatter(0.0001, 999.9999, 1.0, SNumberFormat(8, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(GasAmountAdsorbed_T::Instance()));
    return s_formatter;
}
