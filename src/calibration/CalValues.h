#pragma once
// The value classes of the calibration texts: each a quantity in internal
// units (kelvin, mmHg, cm³) shown in the user's units.
#include "core/FormattedNumeric.h"

// Manifold temperature, kelvin; 273.15 to 1273.15, default 293.15.
HALDEN_FORMATTED_VALUE_CLASS(DManifoldTemperature, double);
// A pressure of the 10 mmHg transducer's scale, mmHg; 5 to 10, default 7.6.
HALDEN_FORMATTED_VALUE_CLASS(DCalPressure10Scale, double);
// A pressure of the 1000 mmHg transducers' scale, mmHg; 500 to 1000,
// default 760.
HALDEN_FORMATTED_VALUE_CLASS(DCalPressure1000Scale, double);
// The system (manifold) volume, cm³; 10 to 25, default 18.
HALDEN_FORMATTED_VALUE_CLASS(DSysVolume, double);
// The manifold volume added for the 10 mmHg transducer, cm³; 2 to 12,
// default 7.
HALDEN_FORMATTED_VALUE_CLASS(DKrVolume, double);
// The reference volume, cm³; 1 to 100, default 50.
HALDEN_FORMATTED_VALUE_CLASS(DRefVolume, double);
// A pressure shown while the analyzer calibrates itself, mmHg; 0 to 1000,
// default 760, three decimals.
HALDEN_FORMATTED_VALUE_CLASS(DCalibrationPressure, double);
