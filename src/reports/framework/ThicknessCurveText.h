#pragma once
// The thickness curve of a sample as the surface-area selector writes it
// into a "*.THK" file: for each collected point, in order, its relative
// pressure and the statistical thickness of the adsorbed layer that its
// quantity makes on the chosen surface area:
//
//   t = q × f,   f = c / (m × S) × 10000
//
// with q the point's quantity (cm³ STP), c the adsorptive's density
// conversion factor, m the sample mass (g) and S the area (m²/g): t in Å.
//
// Text: narrow, one line per point, "P<TAB>t<CR><LF>", P in the display
// units of relative pressure and t in those of thickness, each number with
// six significant digits in the shortest of fixed and scientific notation
// (the C library's %g) and the "C" locale's decimal point, whatever the
// process locale. A point whose P or t is not a finite number has no line.
#include <string>

class GAD;

// f for the data set and the area; 0 when the sample mass or the area is not
// a positive finite number (no curve can be made).
double ThicknessFactor(const GAD& dataSet, double dArea);
// The file's text for rows 0 to nPoints - 1 of the data set's points (at
// most the rows there are), with the factor f.
std::string FormatThicknessCurve(const GAD& dataSet, int nPoints, double dFactor);
