#pragma once
// The value classes of a degas unit's calibrations, read-outs and heaters:
//
//   class           lower    upper     default  decimals  quantity
//   DDGXCalVacuum   0.0001   999.9999  0.01     4         gas pressure
//   DMC1000Torr     0        1000      0        2         gas pressure
//   DQxCalVac       0        100000    0.001    4         gas pressure
//   DDGXHeaterTemp  20       999.9     30       0         temperature, degrees C
//   DHeaterRate     0.1      10        5        1         temperature per minute
#include "core/FormattedNumeric.h"

HALDEN_FORMATTED_VALUE_CLASS(DDGXCalVacuum, double);
HALDEN_FORMATTED_VALUE_CLASS(DMC1000Torr, double);
HALDEN_FORMATTED_VALUE_CLASS(DQxCalVac, double);
HALDEN_FORMATTED_VALUE_CLASS(DDGXHeaterTemp, double);
HALDEN_FORMATTED_VALUE_CLASS(DHeaterRate, double);
