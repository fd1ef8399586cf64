#pragma once
// The value classes of the DFT results: each binds its quantity's units,
// limits and number formats (display and edit as width, decimals).
//
//   DDFTSurfaceArea   m²/g         0 .. 2000        (8, 3)
//   DPoreWidth        Å            0.01 .. 10000    (8, 2)
//   DDFTPoreVolume    cm³/g        0 .. 10          (8, 5)
//   DDFTVolRelError   none         ±9.999999        (10, 6)
//   DVolumeAdsErr     cm³/g STP    ±10000           (10, 5), edit (0, 5)
//   DSurfaceEnergy    kJ/mol       0 .. 1000        (7, 2)
#include "core/FormattedNumeric.h"

HALDEN_FORMATTED_VALUE_CLASS(DDFTSurfaceArea, double);
HALDEN_FORMATTED_VALUE_CLASS(DPoreWidth, double);
HALDEN_FORMATTED_VALUE_CLASS(DDFTPoreVolume, double);
HALDEN_FORMATTED_VALUE_CLASS(DDFTVolRelError, double);
HALDEN_FORMATTED_VALUE_CLASS(DVolumeAdsErr, double);
HALDEN_FORMATTED_VALUE_CLASS(DSurfaceEnergy, double);
