/*
 * Gives each read-out value type one formatter, built on the first call of its Formatter and
 * shared by later calls.
 */
#include "manualcontrol/ManualControlValues.h"

#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DManifoldTemperatureDegC, double)
TFormatter<double>& DManifoldTemperatureDegC::Formatter()
{
    // Both number formats carry the same 2, so change them together.
    static TFormatter<double> s_formatter(20.0, 50.0, 45.0, SNumberFormat(7, 2, SNumberFormat::FIXED),
                                          SNumberFormat(0, 2, SNumberFormat::FIXED),
                                          CUnitList(AbsTempInternalC_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPress10Torr, double)
TFormatter<double>& DPress10Torr::Formatter()
{
    // A static local, so the reference returned stays valid after the call.
    static TFormatter<double> s_formatter(0.0, 10.0, 0.0, SNumberFormat(8, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}
