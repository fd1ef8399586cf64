#pragma once
// The read-out values of the analyzer's schematic and status views.
#include "core/FormattedNumeric.h"

// Manifold temperature, degrees Celsius; 20 to 50, default 45, two decimals.
HALDEN_FORMATTED_VALUE_CLASS(DManifoldTemperatureDegC, double);
// Low-pressure transducer reading, mmHg; 0 to 10, default 0, four decimals.
HALDEN_FORMATTED_VALUE_CLASS(DPress10Torr, double);
