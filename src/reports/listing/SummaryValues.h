#pragma once
// Value classes of the summary report: the limits of its pass/fail checks
// and the values it computes itself.
#include "core/FormattedNumeric.h"
#include "reports/mesopore/PoreValues.h"

// The mean size of spherical particles, ångström (SmallLength_T); 0 to
// 9999.999, default 10; display width 8 with 3 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DNanoparticleSize, double);
// A dimensionless number; -10000 to 10000, default 0; display width 11 with
// 4 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DGeneric, double);
