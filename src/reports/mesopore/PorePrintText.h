#pragma once
// What the printing of the pore-size report types (BJH and Dollimore-Heal,
// Horvath-Kawazoe, MP) shares: the page layout of their graphs, the unit
// label of a quantity in one of its forms, a stored value in the active
// display unit, one number filled into a format pattern, and the first
// prompt of a data set's sample.
#include <cstdint>

#include "core/Str.h"
#include "core/UnitsType.h"

class GAD;

namespace NPorePrint {

// The graphs' place on the page: left and right edges, the bottom of a
// graph and of the one after it, and the link width, in page units.
constexpr std::int32_t kLeft = 75;
constexpr std::int32_t kRight = 775;
constexpr std::int32_t kGraphBottom = 650;
constexpr std::int32_t kGraphBottomAfter = 630;
constexpr std::int32_t kLink = 6;

// The active unit's label of the units type, in the label form nForm.
CStr UnitLabelInForm(CUnitsType type, int nForm);
// The stored value v in the active display unit of the units type.
double ToDisplay(double v, CUnitsType type);
// The number v filled into the pattern's one placeholder.
CStr FormatNumber(const char16_t* pattern, double v);
// The first prompt value of the data set's sample; empty without a sample.
CStr PromptOf(const GAD& dataSet);

} // namespace NPorePrint
