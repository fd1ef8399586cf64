/*
 * Turns a double into text with std::to_chars, which ignores the program's locale, and then pads
 * it with spaces by hand. Fixed goes through the same path with width 0, so its text gets no
 * padding.
 */
#include "reports/model/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace NReportNumber {

namespace {
constexpr int kMaxWidth = 200;
constexpr int kMaxDigits = 100;
} // namespace

std::string Printf(double x, char kind, int nWidth, int nDigits)
{
    if (nDigits < 0)
        nDigits = 6;
    nDigits = std::min(nDigits, kMaxDigits);
    std::chars_format format = std::chars_format::fixed;
    if (kind == 'e')
        format = std::chars_format::scientific;
    else if (kind == 'g')
        format = std::chars_format::general;
    // %g with precision 0 means 1 significant digit.
    if (kind == 'g' && nDigits == 0)
        nDigits = 1;

    std::string text;
    if (std::isnan(x)) {
        text = std::signbit(x) ? "-nan" : "nan";
    } else if (std::isinf(x)) {
        text = x < 0 ? "-inf" : "inf";
    } else {
        // 512 characters hold the longest text the digit clamp lets through: the largest double in
        // fixed form with 100 decimals takes a sign, 309 integer digits, a point and the decimals,
        // 411 in total.
        char buffer[512];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, format, nDigits);
        text.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
    }

    const bool bLeft = nWidth < 0;
    const auto width = static_cast<std::size_t>(std::min(std::abs(static_cast<long>(nWidth)), static_cast<long>(kMaxWidth)));
    if (text.size() < width) {
        if (bLeft)
            text.append(width - text.size(), ' ');
        else
            text.insert(0, width - text.size(), ' ');
    }
    return text;
}

CStr Fixed(double x, int nDecimals) { return CStr::FromUtf8(Printf(x, 'f', 0, nDecimals)); }

} // namespace NReportNumber
