#pragma once
// Value classes of the surface-area results that the report kinds share
// (DThickness, the third of them, is in Thickness.h).
#include "core/FormattedNumeric.h"

// Specific surface area, m²/g (SurfaceArea_T); 0.0001 to 9999.9999,
// default 1; display width 9 with 4 decimals, edit 4 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DSurfaceArea, double);
// Monolayer capacity, cm³/g STP (GasAmountAdsorbed_T); 0.0001 to 999.9999,
// default 1; display width 8 with 4 decimals, edit 4 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DMonolayerCapacity, double);
