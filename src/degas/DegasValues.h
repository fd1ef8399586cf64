#pragma once
// The quantities of the degas units' instrument messages: pressures (stored
// in mmHg, shown in the user's pressure unit) with 0, 2 and 4 decimals, and
// a temperature in degrees Celsius without decimals.
#include "core/FormattedNumeric.h"
#include "logs/GenericValue.h"

HALDEN_FORMATTED_VALUE_CLASS(DPressure0, double);
HALDEN_FORMATTED_VALUE_CLASS(DPressure2, double);
HALDEN_FORMATTED_VALUE_CLASS(DPressure4, double);
HALDEN_FORMATTED_VALUE_CLASS(DCelsius0, double);
