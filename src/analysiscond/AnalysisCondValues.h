#pragma once
// Value classes of the analysis conditions: pressures, doses, times and
// temperatures that the option blocks, the pressure table and their
// summaries show, edit and range-check. Each binds one static formatter
// (limits, default, display and edit format, quantity type), built on first
// use. Values are stored in the quantity's internal unit.
//
// Besides the classes the conditions define for themselves, this file holds
// the pressure and quantity classes of the pore-size reports and the degas
// classes of the sample that the conditions use, so that the later
// subsystems find them here instead of defining them a second time.
#include "core/FormattedNumeric.h"

// ---- pressures and quantities -----------------------------------------------
// Relative pressure P/Po; 0 to 1, default 1; display width 11 with 9 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DPressureRel, double);
// Absolute pressure, mmHg; 0 to 1000, default 760; display width 11 with 6 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DPressureAbs, double);
// Absolute pressure of the high-pressure analyzers, mmHg; 0 to 7500, default 760.
HALDEN_FORMATTED_VALUE_CLASS(DPressureAbsHigh, double);
// Pressures of the instruments' message texts, mmHg, shown in the user's
// pressure unit with 0, 2 and 4 decimals; any size, default 0; display and
// edit without width (the degas units and the analyzers share them).
HALDEN_FORMATTED_VALUE_CLASS(DPressure0, double);
HALDEN_FORMATTED_VALUE_CLASS(DPressure2, double);
HALDEN_FORMATTED_VALUE_CLASS(DPressure4, double);
// Quantity adsorbed, cm³/g STP; 0 to 10000, default 0.0001.
HALDEN_FORMATTED_VALUE_CLASS(DVolumeAds, double);
// Dose quantity at a target, cm³/g STP; 0 to 999, default 1.
HALDEN_FORMATTED_VALUE_CLASS(DDoseIncrement, double);
// Amount of gas recorded for a point, cm³ STP; 0 to 10000, default 0.0001.
HALDEN_FORMATTED_VALUE_CLASS(DQuantityDosed, double);
// Equilibration interval of an expanded target, seconds; 1 to 10000, default 5.
HALDEN_FORMATTED_VALUE_CLASS(DEquilibrationInterval, double);

// ---- pressure options -----------------------------------------------------------
// Low-pressure dose, cm³/g STP; 0.01 to 50, default 0.01.
HALDEN_FORMATTED_VALUE_CLASS(DLowPressDose, double);
// Largest volume increment of one dose, cm³/g STP; 0.001 to 999, default 25.
HALDEN_FORMATTED_VALUE_CLASS(DMaxVolumeInc, double);
// Absolute pressure tolerance, mmHg; 0 to 760, default 5.
HALDEN_FORMATTED_VALUE_CLASS(DAbsPressTolerance, double);
// High-pressure equilibration delay, seconds; 1 to 10000, default 600.
HALDEN_FORMATTED_VALUE_CLASS(DHighPressureEquilDelay, double);

// ---- free space -----------------------------------------------------------------
// Evacuation time, hours; 0 to 999.99, default 0.1.
HALDEN_FORMATTED_VALUE_CLASS(DEvacuationTime, double);
// Outgas test duration, seconds; 60 to 99999, default 180.
HALDEN_FORMATTED_VALUE_CLASS(DOutgasDuration, double);

// ---- sample preparation -----------------------------------------------------------
// Vacuum set point; 1 to 500, default 10.
HALDEN_FORMATTED_VALUE_CLASS(DVacSet, double);
// Heating-mantle ramp rate, degrees per minute; 0.1 to 20, default 10.
HALDEN_FORMATTED_VALUE_CLASS(DHeatingMantleRampRate, double);
// Evacuation rate; 1 to 50, default 5.
HALDEN_FORMATTED_VALUE_CLASS(DEvacRate, double);
// Evacuation rate per minute; 1 to 50, default 5.
HALDEN_FORMATTED_VALUE_CLASS(DEvacRateMin, double);
// Pressure below which evacuation is unrestricted, mmHg; 0.5 to 30, default 5.
HALDEN_FORMATTED_VALUE_CLASS(DEvacPress, double);

// ---- degas conditions (heating programs) ---------------------------------------------
// Target temperature, °C; 20 to 450, default 30.
HALDEN_FORMATTED_VALUE_CLASS(DQxTempTarget, double);
// Hold pressure, mmHg; 1 to 1000, default 100.
HALDEN_FORMATTED_VALUE_CLASS(DQxHoldPress, double);
// Soak temperature of a heating step, °C; 20 to 450, default 30.
HALDEN_FORMATTED_VALUE_CLASS(DSoakTemp, double);
// Prep-station ramp rate; 5 to 20, default 10.
HALDEN_FORMATTED_VALUE_CLASS(DTQRampRate, double);
// Degas-unit ramp rate; 0.1 to 10, default 10.
HALDEN_FORMATTED_VALUE_CLASS(DQxRampRate, double);

// ---- saturation pressure and temperature ----------------------------------------------
// Minutes between saturation-pressure readings; 1 to 30000, default 120.
HALDEN_FORMATTED_VALUE_CLASS(DPoMeasurementInterval, double);
// Ambient (room) temperature, kelvin; 283.15 to 323.15, default 295.15.
HALDEN_FORMATTED_VALUE_CLASS(DAmbientTemperature, double);

