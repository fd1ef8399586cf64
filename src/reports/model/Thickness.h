#pragma once
// Value classes of the report calculations that several report types share.
#include "core/FormattedNumeric.h"

// Statistical thickness of an adsorbed layer, ångström (SmallLength_T);
// 0 to 100, default 1; display width 8 with 4 decimals, edit 4 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DThickness, double);
// Pore size (diameter or width), ångström (BJHPoreDim_T, SmallLength_T);
// 1 to 99999.999, default 10; display width 10 with 2 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DPoreSize, double);
