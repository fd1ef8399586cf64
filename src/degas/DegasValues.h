#pragma once
// The quantities of the degas units' instrument messages: pressures (stored
// in mmHg, shown in the user's pressure unit) with 0, 2 and 4 decimals,
// which the analyzers' messages share and the analysis conditions hold, and
// a temperature in degrees Celsius without decimals.
#include "analysiscond/AnalysisCondValues.h"
#include "core/FormattedNumeric.h"
#include "logs/GenericValue.h"

HALDEN_FORMATTED_VALUE_CLASS(DCelsius0, double);
