#pragma once
// Value classes of transformed quantities adsorbed that several report
// kinds share: the reciprocal quantity of the Temkin and Langmuir reports
// and the base-10 logarithm of the quantity of the Freundlich and Dubinin
// reports.
#include "core/FormattedNumeric.h"

// Reciprocal quantity adsorbed, g/cm³ STP (GasAmountAdsorbedInv_T); 0 to
// 99.999999, default 1; display width 9 with 6 decimals, edit 6 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DInverseVolume, double);
// log10 of the quantity adsorbed in cm³/g STP (GasLogAmountAdsorbed_T,
// whose rows add log10 of the active unit's factor); -4 to 4, default -4;
// display width 6 with 4 decimals, edit 4 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DLogVolumeAds, double);
