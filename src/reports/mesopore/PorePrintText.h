#pragma once
// What the printing of the pore-size report types (BJH and Dollimore-Heal,
// Horvath-Kawazoe, MP) shares: the unit label of a quantity in one of its
// forms, a stored value in the active display unit, one number filled into
// a format pattern, and the first prompt of a data set's sample.
#include "core/Str.h"
#include "core/UnitsType.h"

class GAD;

namespace NPorePrint {

// The active unit's label of the units type, in the label form nForm.
CStr UnitLabelInForm(CUnitsType type, int nForm);
// The stored value v in the active display unit of the units type.
double ToDisplay(double v, CUnitsType type);
// The number v filled into the pattern's one placeholder.
CStr FormatNumber(const char16_t* pattern, double v);
// The first prompt value of the data set's sample; empty without a sample.
CStr PromptOf(const GAD& dataSet);

} // namespace NPorePrint
