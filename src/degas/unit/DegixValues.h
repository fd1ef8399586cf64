#pragma once
// The numeric parameters of the degas unit's script steps. Each value keeps
// its double in the quantity's internal unit and its formatter fixes the
// limits an operator may enter, the default a new step holds and the
// display and edit formats (fixed point; an edit width of 0 is free). The
// values without a quantity are shown and entered as stored.
//
//   class                 lower     upper     default  display  units
//   DRepeatInt            1         50        1        3.0      -
//   DScrDGXPressSlope     0.000001  500       1        10.6     -
//   DScrDGXTempSlope      0.1       50        1        4.1      -
//   DScrDGXInterval       1         1000      1        8.2      -
//   DScrDGXStablePoints   11        99        11       4.0      -
//   DScrDGXMantleNum      1         6         1        1.0      -
//   DScrDGXTimeMin        0.01      99999.99  1        8.2      minutes
//   DScrDGXTimeSec        0.01      99999.99  1        8.2      seconds
//   DServoTarget3         0         1000      760      8.3      gas pressure
//   DTempCHeaterDegas     20        400       20       4.0      degrees C
#include "core/FormattedNumeric.h"

HALDEN_FORMATTED_VALUE_CLASS(DRepeatInt, double);
HALDEN_FORMATTED_VALUE_CLASS(DScrDGXPressSlope, double);
HALDEN_FORMATTED_VALUE_CLASS(DScrDGXTempSlope, double);
HALDEN_FORMATTED_VALUE_CLASS(DScrDGXInterval, double);
HALDEN_FORMATTED_VALUE_CLASS(DScrDGXStablePoints, double);
HALDEN_FORMATTED_VALUE_CLASS(DScrDGXMantleNum, double);
HALDEN_FORMATTED_VALUE_CLASS(DScrDGXTimeMin, double);
HALDEN_FORMATTED_VALUE_CLASS(DScrDGXTimeSec, double);
HALDEN_FORMATTED_VALUE_CLASS(DServoTarget3, double);
HALDEN_FORMATTED_VALUE_CLASS(DTempCHeaterDegas, double);
