#pragma once
// DGeneric0: a plain number without unit, written with no decimals. The
// event log gives it to argument values that carry no quantity of their own.
#include "core/FormattedNumeric.h"

HALDEN_FORMATTED_VALUE_CLASS(DGeneric0, double);
