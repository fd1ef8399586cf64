#pragma once
// The number texts of the parameter files ("*.THK", "*.ALS"): numbers as
// the editors show them, and the reading of white-space separated numbers.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/FormattedNumeric.h"

namespace NNumberText {

bool IsSpace(char c);
// The value's display text (trimmed), in the user's active unit.
std::string Shown(const TFormattedNumeric<double>& value);
// The next number of the text from `pos`, leading white space skipped; a
// number runs up to white space or the end of the text. False at the end
// of the text (`atEnd` set) or before anything that is not a number.
bool NextNumber(std::string_view text, std::size_t& pos, double& value, bool& atEnd);
// Whether a value lies within the formatter's limits.
bool Within(const TFormatter<double>& formatter, double value);

} // namespace NNumberText
