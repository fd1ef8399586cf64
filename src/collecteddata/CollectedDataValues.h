#pragma once
// Value classes of the collected data, each bound to one static formatter
// (limits, default, display and edit format, quantity type).
#include "core/FormattedNumeric.h"

// Amount dosed at a quasi-equilibrium point, cm³/g STP; 0.001 to 10,
// default 0.001; display and edit width 6 with 3 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DDoseAmount, double);
