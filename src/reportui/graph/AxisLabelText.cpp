// The label texts (no device context needed).
#include "reportui/graph/AxisLabel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// x with a fixed number of decimals, in the "C" form.
std::string Fixed(double x, int decimals)
{
    // Room for the largest double's 309 integer digits, or for a mantissa with 300 decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "????";
    return std::string(buffer, result.ptr);
}

CStr Ascii(const std::string& text) { return CStr::FromUtf8(text); }

} // namespace

// For 2500 the logarithm is about 3.398, giving exponent 3 and mantissa 2.5. FormatAxisLabel
// passes only positive, finite numbers.
void DecomposeDecimal(double x, double& mantissa, int& exponent)
{
    const double l = std::log10(x);
    const double e = std::floor(l);
    // Converting a non-finite or too large double to int is undefined, hence the test before the
    // cast.
    exponent = std::isfinite(e) && std::fabs(e) < 1e6 ? static_cast<int>(e) : 0;
    mantissa = std::pow(10.0, l - e);
}

CStr FormatGroupedNumber(double x, int decimals)
{
    if (!std::isfinite(x))
        return CStr(u"????");
    const std::string sign = x < 0 ? "-" : "";
    // Adds half of the last decimal place so that the digits can simply be cut off below: 999.996
    // with 2 decimals becomes 1000.001 and prints as "1,000.00", the carry reaching the integer
    // part.
    const double a = std::fabs(x) + 0.5 * std::pow(10.0, -std::max(decimals, 0));
    // The integer part's digits, exact for every double.
    const std::string digits = Fixed(std::trunc(a), 0);
    std::string grouped;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: in "1234567" before the 2
        // and the 5.
        if (i > 0 && (n - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    std::string text = sign + grouped;
    if (decimals > 0) {
        text += '.';
        double f = a - std::floor(a);
        for (int k = 0; k < decimals; ++k) {
            f = 10.0 * f;
            // The clamp keeps the result one decimal character.
            const int digit = std::clamp(static_cast<int>(f), 0, 9);
            text += static_cast<char>('0' + digit);
            f -= digit;
        }
    }
    return Ascii(text);
}

void FormatAxisLabel(double value, double step, bool bLinear, bool bScientific, bool bMantissaMode,
                     CStr& mantissaText, CStr& exponentText)
{
    exponentText = CStr();
    // For 250 and a step of 1 this gives 100; steps above 1 count as 1.
    if (!bLinear && value > 0 && std::isfinite(value))
        step = std::pow(10.0, std::floor(std::log10(value))) * std::min(step, 1.0);
    // Written as a negation so that a NaN step fails too.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(value)) {
        mantissaText = CStr(u"????");
        return;
    }
    double ms = 0;
    int es = 0;
    DecomposeDecimal(step, ms, es);
    double mv = 0;
    // Zero has no logarithm, so it takes the step's exponent.
    int ev = es;
    if (value != 0)
        DecomposeDecimal(std::fabs(value), mv, ev);
    if (!bScientific) {
        // 1/step overflows for the smallest steps: at most 300 decimals.
        const double d = step >= 1 ? 0.0 : std::ceil(std::log10(1.0 / step));
        const int decimals = std::isfinite(d) ? static_cast<int>(std::clamp(d, 0.0, 300.0)) : 300;
        mantissaText = FormatGroupedNumber(value, decimals);
        return;
    }
    if (bMantissaMode) {
        // One decimal for each decade between value and step: 2500 with step 100 has exponents 3
        // and 2 and gives "2.5 x 10" with exponent "3". A value below the step's decade gets none.
        const int decimals = std::min(std::max(ev - es, 0), 300);
        // Built by appending: GCC 12 at -O3 warns (-Wrestrict) on a text
        // prepended to a temporary string.
        std::string text = value < 0 ? "-" : "";
        text += Fixed(mv, decimals);
        text += " x 10";
        mantissaText = Ascii(text);
    } else {
        mantissaText = CStr(u"10");
    }
    exponentText = Ascii(std::to_string(ev));
}
