#pragma once
// The value classes of process-control variables and what the variables'
// titles take from the program: the unit text of each id in the active
// units, the label of the pore dimension, and the names of the default
// sample's user parameters.
//
// Five classes belong to process control:
//
//   class             limits                default  display (width, decimals)  units
//   DSPCGeneric3Dec   0 .. 10               0        10, 3                      none
//   DSPCGeneric6Dec   1 .. 900              760      10, 6                      none
//   DSPCGeneric7Dec   0 .. 9.9999999        0        9, 7                       none
//   DSPCVolume4Dec    0 .. 10               0        10, 4                      Volume_T
//   DSPCArea6Dec      0.000001 .. 9999.999999  1     11, 6 (edit 0, 6)          SurfaceArea_T
//
// Every other id of the catalogue shows its value with the program's shared
// quantity class (DSurfaceArea, DPoreVolume, ...), so it follows the user's
// active units. Values are stored in the quantities' internal units and
// converted only where they are shown.
#include "core/FormattedNumeric.h"
#include "core/Str.h"

HALDEN_FORMATTED_VALUE_CLASS(DSPCGeneric3Dec, double);
HALDEN_FORMATTED_VALUE_CLASS(DSPCGeneric6Dec, double);
HALDEN_FORMATTED_VALUE_CLASS(DSPCGeneric7Dec, double);
HALDEN_FORMATTED_VALUE_CLASS(DSPCVolume4Dec, double);
HALDEN_FORMATTED_VALUE_CLASS(DSPCArea6Dec, double);

// The formatter of the value class of `id`; for an id outside the
// catalogue a plain number (limits 0 and 0, default 0, width 5 with one
// decimal, no units). Formatters live as long as the program.
TFormatter<double>& GetSPCFormatter(short id);
// The plain number of the base variable.
TFormatter<double>& GetSPCPlainFormatter();

// The unit text of the value class of `id` in the active units; empty for a
// class without units.
CStr GetSPCUnitText(short id);
// The label of the pore-dimension units (BJHPoreDim_T) in the active units.
CStr GetSPCPoreLabel();
// The name of user parameter `index` (0 to 2) of the default sample; empty
// while the program has no default sample.
CStr GetSPCUserParameterName(int index);
// Whether the default sample marks that user parameter to be omitted.
bool IsSPCUserParameterOmitted(int index);
