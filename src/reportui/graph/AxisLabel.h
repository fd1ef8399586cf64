#pragma once
// Number labels of report graph axes: a label is a mantissa text and an
// exponent text (empty when there is none) drawn raised beside it in the
// same font. Numbers are always written with "." and "," whatever the
// program's locale. No Qt here.
#include "core/Str.h"
#include "platform/ui/Gdi.h"

// exponent = floor(log10 x), mantissa = 10^(log10 x - exponent), for x > 0.
void DecomposeDecimal(double x, double& mantissa, int& exponent);

// The label of a value for a label step. On a logarithmic axis the step
// follows the value's own decade. A step that is not positive (or not a
// number) gives "????". Plain labels carry as many decimals as the step
// needs and thousands separators; scientific ones are "m x 10" with the
// exponent apart, or "10" alone without mantissa mode.
void FormatAxisLabel(double value, double step, bool bLinear, bool bScientific, bool bMantissaMode,
                     CStr& mantissaText, CStr& exponentText);

// x with `decimals` decimals (halves away from zero) and "," between groups
// of three digits of the integer part, whatever its size.
CStr FormatGroupedNumber(double x, int decimals);

// The rectangle of a label laid out at the origin: the mantissa at
// (0, hx/2), the exponent at (wm, 0).
CRect MeasureAxisLabel(CDC& dc, const CStr& mantissaText, const CStr& exponentText);

// Draws a label anchored at (x, y) for an axis position 0 to 5: centred
// below (0) or above (1) the anchor, right of it (3, 5) or left of it
// (2, 4), vertically centred.
void DrawAxisLabel(CDC& dc, const CStr& mantissaText, const CStr& exponentText, int x, int y, int nPosition);
