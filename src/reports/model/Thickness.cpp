/*
 * Supplies the formatters of DThickness and DPoreSize, each built once on first use and shared by
 * all values of its class.
 */
#include "reports/model/Thickness.h"

#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DThickness, double)
TFormatter<double>& DThickness::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 100.0, 1.0, SNumberFormat(8, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(SmallLength_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPoreSize, double)
TFormatter<double>& DPoreSize::Formatter()
{
    // The lambda lets the second unit table join the list before the one-time construction; an Add
    // placed after the static would run on every call.
    static TFormatter<double> s_formatter = [] {
        CUnitList units(SmallLength_T::Instance());
        units.Add(BJHPoreDim_T::Instance());
        return TFormatter<double>(1.0, 99999.999, 10.0, SNumberFormat(10, 2, SNumberFormat::FIXED),
                                  SNumberFormat(0, 3, SNumberFormat::FIXED), units);
    }();
    return s_formatter;
}
