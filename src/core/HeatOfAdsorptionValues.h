#pragma once
// Value classes of the heat-of-adsorption reports that other reports and
// editors use too: the heat itself and the size of the logo a report page
// header shows. Beside them, in FormattedNumeric.h, are the analysis
// temperature (DBathTemp) and the number of points of a range fill
// (UINVolumePoints); the quantity adsorbed (DVolumeAds) is a value class of
// the analysis conditions.
#include "core/FormattedNumeric.h"

// Heat of adsorption, kJ/mol; 0.001 to 1000, default 1; display (8, 3).
HALDEN_FORMATTED_VALUE_CLASS(DHeatOfAdsorption, double);
// Logo width, inches; 0.1 to 7.5, default 2; display (5, 3).
HALDEN_FORMATTED_VALUE_CLASS(DBitmapWidth, double);
// Logo height, inches; 0.1 to 7.5, default 0.25; display (5, 3).
HALDEN_FORMATTED_VALUE_CLASS(DBitmapHeight, double);
