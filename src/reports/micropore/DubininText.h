#pragma once
// The number texts the Dubinin tables, plots and settings summary share:
// a stored value in the active display unit of its units type, and one
// number filled into a format pattern.
#include "core/Str.h"
#include "core/UnitsType.h"

namespace dubinintext {

// The stored value v in the active display unit of the units type.
double ToDisplay(double v, CUnitsType type);

// The number v filled into the pattern's one placeholder.
CStr FormatNumber(const char16_t* pattern, double v);

} // namespace dubinintext
