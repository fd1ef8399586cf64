#pragma once
// Value classes of the degas conditions that only they use; the step values
// (soak temperature, ramp rates, soak time) and the target temperature and
// hold pressure come with the heating-ramp table of the analysis conditions.
#include "core/FormattedNumeric.h"

// Evacuation rate of the vacuum degas; 1 to 50, default 5; (4, 1) fixed.
HALDEN_FORMATTED_VALUE_CLASS(DQxEvacRate, double);
// Pressure below which the vacuum degas evacuates unrestricted, mmHg; 0.5 to
// 30, default 5; (4, 1) fixed.
HALDEN_FORMATTED_VALUE_CLASS(DQxUnresEvac, double);
// Vacuum set point, in vacuum-level units; 1 to 500, default 10; (3, 0) fixed.
HALDEN_FORMATTED_VALUE_CLASS(DQxVacSet, double);
// Vacuum level, mmHg; 1e-7 to 1000, default 1; (8, 6) scientific, edited
// (0, 1) scientific.
HALDEN_FORMATTED_VALUE_CLASS(DVacLevelStd, double);
// Evacuation time, minutes; 0 to 99999, default 10; (5, 0) fixed.
HALDEN_FORMATTED_VALUE_CLASS(DQxEvacTime, double);
