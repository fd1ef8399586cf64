#pragma once
// Number texts of report tables, always in the "C" numeric locale whatever
// locale the program runs in.
//
// The printf-style kinds: 'e' (exponent), 'f' (fixed), 'g' (general). The
// result is what printf writes for "%<width>.<digits><kind>" in the "C"
// locale, with two exponent digits unless the exponent needs three
// ("1.235e+05", "1.000e+150"). A negative width pads on the right; a
// negative digit count stands for the default of 6. Widths and digit counts
// read from files are clamped to 200 and 100 so that a damaged value cannot
// ask for a huge text.
#include <string>

#include "core/Str.h"

namespace NReportNumber {

std::string Printf(double x, char kind, int nWidth, int nDigits);

// The value with a fixed number of decimals ("%0.<decimals>lf").
CStr Fixed(double x, int nDecimals);

} // namespace NReportNumber
