/*
 * Converts between numbers and the plain text of parameter files, and checks values against a
 * formatter's limits.
 */
#include "reports/params/NumberText.h"

#include <charconv>

#include "core/Str.h"

namespace NNumberText {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Shown(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatForDisplay(text);
    text.Trim();
    return text.ToUtf8();
}

bool NextNumber(std::string_view text, std::size_t& pos, double& value, bool& atEnd)
{
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    atEnd = pos >= text.size();
    if (atEnd)
        return false;
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (text[pos] == '+')
        ++pos;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || ptr == first)
        return false;
    pos = static_cast<std::size_t>(ptr - text.data());
    // The number must be followed by white space or the end: "1,5" stops at the comma and is
    // refused, although value already holds 1.
    return pos >= text.size() || IsSpace(text[pos]);
}

bool Within(const TFormatter<double>& formatter, double value)
{
    return value >= formatter.GetLowerLimit() && value <= formatter.GetUpperLimit();
}

} // namespace NNumberText
