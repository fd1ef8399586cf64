#pragma once
// The formatted values of the adsorptive record: each binds one static
// formatter (limits, default, number formats, unit). The default constructor
// takes the formatter's default; the constructor from a number stores it as
// given.
#include "core/FormattedNumeric.h"

// Manifold (dosing) pressure, mmHg; 0.01 to 7650, default 925.
HALDEN_FORMATTED_VALUE_CLASS(DManifoldPress, double);
// Mass-flow constant, no unit; 0.01 to 200, default 1.
HALDEN_FORMATTED_VALUE_CLASS(DMassFlowContstant, double);
// Vapor temperature, degrees Celsius; 20 to 43, default 43.
HALDEN_FORMATTED_VALUE_CLASS(DVaporTemperature, double);
// Share of one gas of a mixture, percent; 0 to 100, default 0.
HALDEN_FORMATTED_VALUE_CLASS(DGasMixturePercent, double);
// Molecular weight of the adsorbate, g per mole; 2 to 1000, default 28.01.
HALDEN_FORMATTED_VALUE_CLASS(DAdsorbateMolWeight, double);

// A molecular length in the small-length unit (ångström stored); 0 to
// 1000, default 0. The hard-sphere diameter in reports.
HALDEN_FORMATTED_VALUE_CLASS(DMoleculeLength, double);
