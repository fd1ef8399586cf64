#pragma once
// DBETTransform: the BET transform 1/[Q(p°/p - 1)] and the slope and
// intercept of the BET line, g/cm³ STP (GasAmountAdsorbedInv_T); 0 to
// 99.999999, default 1; shown and edited with 6 decimals (edit width 9).
#include "core/FormattedNumeric.h"

HALDEN_FORMATTED_VALUE_CLASS(DBETTransform, double);
