/*
 * Gives each calibration quantity its limits, default, decimals and unit table. Every Formatter()
 * here expands the same macro into a function-local static, so a class's formatter is built at its
 * first call and the same object is returned from then on. The limits and defaults are in internal
 * units, whatever unit the user has chosen for display.
 */
#include "calibration/CalValues.h"

#include "core/UnitTables.h"

// Shown and edited with a fixed number of decimals.
#define HALDEN_CAL_FORMATTER(lower, upper, dDefault, nDecimals, Units)                                      \
    static TFormatter<double> s_formatter(lower, upper, dDefault, SNumberFormat(0, nDecimals, SNumberFormat::FIXED), \
                                          SNumberFormat(0, nDecimals, SNumberFormat::FIXED),                 \
                                          CUnitList(Units::Instance()));                                     \
    return s_formatter

HALDEN_FORMATTED_VALUE_BODY(DManifoldTemperature, double)
TFormatter<double>& DManifoldTemperature::Formatter()
{
    // In Celsius the range is 0 to 1000 and the default 20: 293.15 - 273.15 = 20.
    HALDEN_CAL_FORMATTER(273.15, 1273.15, 293.15, 2, AbsTemp_T);
}

HALDEN_FORMATTED_VALUE_BODY(DCalPressure10Scale, double)
TFormatter<double>& DCalPressure10Scale::Formatter()
{
    HALDEN_CAL_FORMATTER(5.0, 10.0, 7.6, 4, GasPressure_T);
}

HALDEN_FORMATTED_VALUE_BODY(DCalPressure1000Scale, double)
TFormatter<double>& DCalPressure1000Scale::Formatter()
{
    HALDEN_CAL_FORMATTER(500.0, 1000.0, 760.0, 2, GasPressure_T);
}

HALDEN_FORMATTED_VALUE_BODY(DSysVolume, double)
TFormatter<double>& DSysVolume::Formatter()
{
    HALDEN_CAL_FORMATTER(10.0, 25.0, 18.0, 4, Volume_cm_T);
}

HALDEN_FORMATTED_VALUE_BODY(DKrVolume, double)
TFormatter<double>& DKrVolume::Formatter()
{
    HALDEN_CAL_FORMATTER(2.0, 12.0, 7.0, 4, Volume_cm_T);
}

HALDEN_FORMATTED_VALUE_BODY(DRefVolume, double)
TFormatter<double>& DRefVolume::Formatter()
{
    HALDEN_CAL_FORMATTER(1.0, 100.0, 50.0, 4, Volume_cm_T);
}

HALDEN_FORMATTED_VALUE_BODY(DCalibrationPressure, double)
TFormatter<double>& DCalibrationPressure::Formatter()
{
    // The range starts at 0, so it also covers pressures between and below the two transducer
    // scales, such as 100 mmHg.
    HALDEN_CAL_FORMATTER(0.0, 1000.0, 760.0, 3, GasPressure_T);
}
