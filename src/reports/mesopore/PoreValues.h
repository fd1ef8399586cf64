#pragma once
// Value classes of the pore results that other report types (the
// summary, statistical process control) read.
#include "core/FormattedNumeric.h"

// A pore volume per gram, cm³ liquid/g (Volume_T); 0 to 99.999999, default
// 1; display width 9 with 6 decimals, edit 6 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DPoreVolume, double);
// A small length, ångström (SmallLength_T); 0 to 100, default 1; display
// width 8 with 4 decimals, edit 4 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DLength, double);
// A pore width, ångström (SmallLength_T); 1 to 99999.999, default 1;
// display width 9 with 3 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DPoreWidth3, double);
