/*
 * Turns stored numbers into display and edit texts in the user's unit and locale, and reads such
 * texts back. Formatting converts the value to display units, fits the format to the unit factor,
 * writes ASCII digits and then puts in the locale's separators. Parsing goes the other way:
 * separators out, number read, result converted to the stored unit. Range tests run a value
 * through both directions, so they judge it as the user sees it. The C library locale and the
 * CBaseUnits instance are shared state, read anew on each call, so a text must be parsed under the
 * locale and units it was written with.
 */
#include "core/Formatter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <vector>

#include "core/BaseUnits.h"
#include "platform/TextConv.h"

// ---- SNumberFormat ----------------------------------------------------------------

SNumberFormat::SNumberFormat(int nWidth, int nPrecision, int nKind, double dFixedUpper,
                             int nSciPrecision, double dFixedLower)
{
    Init(nWidth, nPrecision, nKind, dFixedUpper, nSciPrecision, dFixedLower);
}

// Nothing is checked here. Width 0 stands for no padding, and a negative precision is replaced by
// 6 when a double is written.
void SNumberFormat::Init(int nWidth, int nPrecision, int nKind, double dFixedUpper,
                         int nSciPrecision, double dFixedLower)
{
    m_nWidth = nWidth;
    m_nPrecision = nPrecision;
    m_nKind = nKind;
    m_dFixedUpper = dFixedUpper;
    m_dFixedLower = dFixedLower;
    m_nSciPrecision = nSciPrecision;
}

// ---- the user's number texts ----------------------------------------------------------

namespace NNumberText {
namespace {

// A text of the C library's locale data (in the locale's multibyte encoding)
// as UTF-16. When the character type of the locale cannot convert it (say a
// numeric locale chosen apart from it), the bytes are read as UTF-8, else as
// Latin-1: formatting and parsing then still agree with each other.
std::u16string LocaleText(const char* text)
{
    if (text == nullptr || *text == '\0')
        return {};
    std::mbstate_t state{};
    const char* src = text;
    // The first call only counts the wide characters, without the terminator, and returns -1 for
    // an invalid sequence. The second call starts again from a fresh state and the start of the
    // text, and writes exactly that many.
    const std::size_t length = std::mbsrtowcs(nullptr, &src, 0, &state);
    if (length != static_cast<std::size_t>(-1)) {
        std::wstring wide(length, L'\0');
        state = std::mbstate_t{};
        src = text;
        std::mbsrtowcs(wide.data(), &src, length, &state);
        return platform::WideToUtf16(wide);
    }
    if (platform::IsValidUtf8(text))
        return platform::Utf8ToUtf16(text);
    std::u16string out;
    // The step through unsigned char matters where char is signed: byte 0xA0 must become U+00A0,
    // not U+FFA0.
    for (const char* p = text; *p != '\0'; ++p)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

bool IsDigit(char16_t ch)
{
    // Only ASCII digits count, since the parsers cast them straight to char and subtract '0'.
    return ch >= u'0' && ch <= u'9';
}

bool IsSpace(char16_t ch)
{
    return std::iswspace(static_cast<wint_t>(ch)) != 0;
}

// Inserts the locale's thousands separator into a run of ASCII digits.
std::u16string GroupDigits(const std::string& digits)
{
    std::u16string out;
    const std::u16string separator = ThousandsSeparator();
    const std::lconv* lc = std::localeconv();
    const char* grouping = lc != nullptr ? lc->grouping : nullptr;
    if (separator.empty() || grouping == nullptr || *grouping == '\0') {
        out.assign(digits.begin(), digits.end());
        return out;
    }
    // Group sizes from the right: each element is the size of the next
    // group, the last one repeats, and CHAR_MAX (or a value <= 0) ends the
    // grouping.
    std::vector<std::size_t> sizes;
    std::size_t remaining = digits.size();
    std::size_t gi = 0;
    int size = 0;
    // With a grouping of one element 3, "1234567" leaves 4 and then 1 digit in front and records
    // the sizes 3 and 3, which gives 1,234,567. With the elements 3 and 2 the result is 12,34,567.
    for (;;) {
        // The index stops at the terminator, so size keeps its last value and that group repeats.
        if (grouping[gi] != '\0')
            size = static_cast<signed char>(grouping[gi++]);
        // The test is "<=" so that a number that just fills its group gets no separator in front:
        // "123" stays "123".
        if (size <= 0 || size == CHAR_MAX || remaining <= static_cast<std::size_t>(size))
            break;
        remaining -= static_cast<std::size_t>(size);
        sizes.push_back(static_cast<std::size_t>(size));
    }
    out.assign(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(remaining));
    std::size_t pos = remaining;
    // The sizes were collected from the right, so they are walked backwards to write the leftmost
    // group first.
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
        out += separator;
        out.append(digits.begin() + static_cast<std::ptrdiff_t>(pos),
                   digits.begin() + static_cast<std::ptrdiff_t>(pos + *it));
        pos += *it;
    }
    return out;
}

// ASCII number text (as the "C" locale writes it) into the user's form.
std::u16string Localise(const char* first, const char* last)
{
    // Only the digits before the point are grouped. Decimals, an exponent and words such as "inf"
    // pass through, and "-1234.50" becomes "-1.234,50" where the point is a comma and the
    // separator a dot.
    std::u16string out;
    const char* p = first;
    if (p != last && (*p == '-' || *p == '+'))
        out.push_back(static_cast<char16_t>(*p++));
    const char* digitsEnd = p;
    while (digitsEnd != last && *digitsEnd >= '0' && *digitsEnd <= '9')
        ++digitsEnd;
    out += GroupDigits(std::string(p, digitsEnd));
    const std::u16string point = DecimalPoint();
    for (p = digitsEnd; p != last; ++p) {
        if (*p == '.')
            out += point;
        else
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    }
    return out;
}

std::u16string Pad(std::u16string text, int nWidth)
{
    // Blanks go in front, so columns align on the right. A text longer than the width is never
    // cut, and separators count towards the width.
    if (nWidth > 0 && text.size() < static_cast<std::size_t>(nWidth))
        text.insert(text.begin(), static_cast<std::size_t>(nWidth) - text.size(), u' ');
    return text;
}

// The largest precision written; the text of a double holds no more
// meaningful digits than that.
constexpr int kMaxPrecision = 400;

} // namespace

std::u16string DecimalPoint()
{
    const std::lconv* lc = std::localeconv();
    std::u16string point = LocaleText(lc != nullptr ? lc->decimal_point : nullptr);
    // The result is never empty. An empty point would match at any position in ParseDouble.
    return point.empty() ? std::u16string(u".") : point;
}

std::u16string ThousandsSeparator()
{
    const std::lconv* lc = std::localeconv();
    // May be empty, which means no grouping. Callers that search for the separator must test for
    // that first, as a match of length 0 would never move them forward.
    return LocaleText(lc != nullptr ? lc->thousands_sep : nullptr);
}

std::u16string FormatDouble(double dValue, const SNumberFormat& format, int nWidth)
{
    // Any kind other than fixed or scientific is written in general notation, where the precision
    // counts significant digits and trailing zeros are dropped: 12.5 with precision 4 stays 12.5.
    std::chars_format notation = std::chars_format::general;
    if (format.m_nKind == SNumberFormat::FIXED)
        notation = std::chars_format::fixed;
    else if (format.m_nKind == SNumberFormat::SCIENTIFIC)
        notation = std::chars_format::scientific;
    int precision = format.m_nPrecision;
    if (precision < 0)
        precision = 6;   // an unset precision, as the C library takes it
    if (precision > kMaxPrecision)
        precision = kMaxPrecision;

    // The longest fixed text is a sign, 309 integer digits, a point and 400 decimals, 711
    // characters in all. Raising kMaxPrecision means checking this size again.
    char buffer[1024];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, dValue, notation, precision);
    if (result.ec != std::errc())
        return Pad(u"", nWidth);
    return Pad(Localise(buffer, result.ptr), nWidth);
}

std::u16string FormatUnsigned(unsigned long ulValue, int nWidth)
{
    // A 64-bit number takes at most 20 characters, so the conversion cannot run out of room and
    // its error code is not tested.
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, ulValue);
    return Pad(Localise(buffer, result.ptr), nWidth);
}

std::u16string FormatSigned(long lValue, int nWidth)
{
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, lValue);
    return Pad(Localise(buffer, result.ptr), nWidth);
}

std::u16string RemoveThousandsSeparators(const std::u16string& text)
{
    const std::u16string separator = ThousandsSeparator();
    if (separator.empty())
        return text;
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Separators are removed wherever they stand, not only between groups of the right size:
        // "1,2,3" becomes "123".
        if (text.compare(i, separator.size(), separator) == 0) {
            i += separator.size();
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

// Rebuilds the number as plain ASCII for std::from_chars, which accepts neither leading blanks, a
// leading plus sign nor the user's decimal point. nEnd receives the index after the last character
// used, and the caller decides whether text left over is an error. dValue is written only on
// success. A number too large for a double returns false with nEnd behind it, while a text without
// a number leaves nEnd at 0.
bool ParseDouble(const std::u16string& text, std::size_t& nEnd, double& dValue)
{
    nEnd = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsSpace(text[i]))
        ++i;

    std::string ascii;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii.push_back('-');
        ++i;
    }

    std::size_t intDigits = 0;
    std::size_t fracDigits = 0;
    // Together with the leading zeros of the fraction this places the number as 0.d... times ten
    // to the magnitude: "12.5" gives 2 and "0.005" gives -2. It serves only to tell a number that
    // is too small from one that is too large.
    long long magnitude = 0;   // decimal position of the first nonzero digit
    bool seenNonZero = false;
    long long leadingFractionZeros = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++intDigits) {
        ascii.push_back(static_cast<char>(text[i]));
        if (text[i] != u'0')
            seenNonZero = true;
        if (seenNonZero)
            ++magnitude;
    }
    const std::u16string point = DecimalPoint();
    if (text.compare(i, point.size(), point) == 0) {
        std::size_t j = i + point.size();
        std::string fraction;
        for (; j < n && IsDigit(text[j]); ++j, ++fracDigits) {
            fraction.push_back(static_cast<char>(text[j]));
            if (!seenNonZero) {
                if (text[j] == u'0')
                    ++leadingFractionZeros;
                else
                    seenNonZero = true;
            }
        }
        // A point counts only with a digit on at least one side. ".5" is passed on as "0.5", "5."
        // uses up the point, and a lone point is refused.
        if (intDigits + fracDigits > 0) {
            if (intDigits == 0)
                ascii.push_back('0');
            if (!fraction.empty()) {
                ascii.push_back('.');
                ascii += fraction;
            }
            i = j;
        }
    }
    // Texts such as "inf" and "nan" end here too, as they hold no digits.
    if (intDigits + fracDigits == 0)
        return false;   // no number: nothing is used
    if (magnitude == 0)
        magnitude = -leadingFractionZeros;

    // The exponent counts only when digits follow its letter (and sign).
    long long exponent = 0;
    // The letter d is taken like e. In "5e" the letter is not used, so nEnd stays at 1 and a
    // caller that wants the whole text refuses it.
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            negative = text[j] == u'-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            ascii.push_back('e');
            if (negative)
                ascii.push_back('-');
            for (; j < n && IsDigit(text[j]); ++j) {
                ascii.push_back(static_cast<char>(text[j]));
                // The bound keeps the counter from overflowing on a very long exponent. Its digits
                // still all go into the ASCII text, and the counter is needed only for its rough
                // size.
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[j] - u'0');
            }
            if (negative)
                exponent = -exponent;
            i = j;
        }
    }
    nEnd = i;

    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
    // std::from_chars gives the same error for both directions. "1e-400" has magnitude 1 and
    // exponent -400, the sum is -399 and the result is zero; "1e400" sums to 401 and is refused.
    if (result.ec == std::errc::result_out_of_range) {
        if (!seenNonZero || magnitude + exponent <= 0) {
            // Too small for a double: zero with the number's sign.
            dValue = (!ascii.empty() && ascii[0] == '-') ? -0.0 : 0.0;
            return true;
        }
        return false;   // too large for a double
    }
    if (result.ec != std::errc() || !std::isfinite(value))
        return false;
    dValue = value;
    return true;
}

// Reads decimal digits after optional blanks and a sign. A minus is accepted only for zero. On
// overflow or a negative number nEnd still points behind the digits, but ulValue keeps its old
// content.
bool ParseUnsigned(const std::u16string& text, std::size_t& nEnd, unsigned long& ulValue)
{
    nEnd = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n || !IsDigit(text[i]))
        return false;
    unsigned long value = 0;
    bool overflow = false;
    for (; i < n && IsDigit(text[i]); ++i) {
        const unsigned long digit = static_cast<unsigned long>(text[i] - u'0');
        // Tests before multiplying, as the product would wrap silently. With a 32-bit long,
        // 429496729 followed by 5 still fits and followed by 6 does not. The remaining digits are
        // read on so that nEnd covers the whole number.
        if (value > (ULONG_MAX - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
    }
    nEnd = i;
    if (overflow || (negative && value != 0))
        return false;
    ulValue = value;
    return true;
}

bool ParseSigned(const std::u16string& text, std::size_t& nEnd, long& lValue)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    const bool negative = i < text.size() && text[i] == u'-';
    // The magnitude, read without the sign (a "-" would be refused there).
    std::u16string magnitude = text;
    // The sign is replaced, not removed, so that the indexes and with them nEnd still fit the
    // caller's text.
    if (negative)
        magnitude[i] = u'+';
    unsigned long ulValue = 0;
    if (!ParseUnsigned(magnitude, nEnd, ulValue))
        return false;
    // The negative side reaches one further than the positive one, so that LONG_MIN can be read.
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1UL : static_cast<unsigned long>(LONG_MAX);
    if (ulValue > limit)
        return false;
    // The negation is done in unsigned arithmetic because the magnitude of LONG_MIN does not fit
    // into a long.
    lValue = negative ? static_cast<long>(0UL - ulValue) : static_cast<long>(ulValue);
    return true;
}

} // namespace NNumberText

namespace {

// The user's text without thousands separators, with the index in the
// original text of every character kept (and of the end).
struct SStrippedText {
    std::u16string text;
    // Holds one element more than the text, so that an end index returned by a parser can always
    // be looked up.
    std::vector<std::size_t> origin;
};

SStrippedText StripSeparators(const std::u16string& text)
{
    SStrippedText out;
    const std::u16string separator = NNumberText::ThousandsSeparator();
    out.text.reserve(text.size());
    out.origin.reserve(text.size() + 1);
    // With a comma as separator, "1,234" gives the text "1234" and the origins 0, 2, 3, 4, 5. A
    // parser that stops at index 4 has thus used the original text up to index 5.
    for (std::size_t i = 0; i < text.size();) {
        if (!separator.empty() && text.compare(i, separator.size(), separator) == 0) {
            i += separator.size();
            continue;
        }
        out.text.push_back(text[i]);
        out.origin.push_back(i);
        ++i;
    }
    out.origin.push_back(text.size());
    return out;
}

} // namespace

// ---- CBaseFormatter ---------------------------------------------------------------------

CBaseFormatter::CBaseFormatter(const CUnitList& units) : m_Units(units)
{
}

CBaseFormatter::~CBaseFormatter() = default;

CStr& CBaseFormatter::GetUnitsText(CStr& strOut) const
{
    return CBaseUnits::Instance().FormatUnitLabel(strOut, m_Units, 1);
}

// Moves the decimals with the size of the unit factor, so that a value keeps about the same number
// of digits in every unit. Width 10 with 3 decimals and a factor of 0.01: the largest integer part
// 999999 becomes 9999.99 and needs 4 digits, the shift is -2, and the result is 5 decimals in
// width 4 + 5 + 1 = 10. Formats that are not fixed, or have no unit, come back unchanged.
SNumberFormat CBaseFormatter::AdjustToUnits(const SNumberFormat& format) const
{
    if (format.m_nKind != SNumberFormat::FIXED || m_Units.GetCount() == 0)
        return format;
    const double factor = CBaseUnits::Instance().GetFactor(m_Units);
    const int W = format.m_nWidth;
    const int P = format.m_nPrecision;

    // The largest integer part that fits the width, and the integer digits it
    // takes in display units.
    // (n is kept within the range of a double's exponent, so that absurd
    // widths cannot overflow the integer conversions below.)
    const int n = std::clamp(W - P - (P > 0 ? 1 : 0), -300, 300);
    const double c = std::pow(10.0, n) - 1.0;
    // A factor of 0 is handled apart, as its logarithm is minus infinity and could not be
    // converted to an integer below.
    const double e = factor == 0.0 ? 0.0 : std::log10(std::fabs(factor));
    const double g = std::fabs(c) * std::fabs(factor);
    const int h = g == 0.0 ? 0 : static_cast<int>(std::ceil(std::log10(g)));

    // The order shift switches at 0.7, 7, 70 ... upwards and at 10/7 x 10^-m
    // downwards, so that a factor a little below a power of ten keeps the
    // digits of that power.
    const double k = 1.0 - std::log10(7.0);
    // A factor of 8 gives a shift of 1 and drops one decimal; a factor of 5 gives 0 and keeps them
    // all.
    const int o = e >= 0.0 ? static_cast<int>(std::floor(e + k)) : static_cast<int>(std::ceil(e - k));

    int precision = P - o;
    if (precision < 0)
        precision = 0;
    if (W > 0 && precision > W - 2)
        precision = W - 2;
    int width = W;
    // Width 0 stays 0, so an unpadded edit format remains unpadded in every unit.
    if (W > 0)
        width = h + precision + (precision > 0 ? 1 : 0);
    return SNumberFormat(width, precision, SNumberFormat::FIXED);
}

SNumberFormat CBaseFormatter::ResolveFor(const SNumberFormat& format, double dDisplay)
{
    SNumberFormat result = format;
    const double magnitude = std::fabs(dDisplay);
    if (result.m_nKind == SNumberFormat::AUTOMATIC) {
        // Both bounds are exclusive: a magnitude equal to one of them is written in scientific
        // notation. Zero is named separately because it would fail the lower bound.
        if (dDisplay == 0.0 || (format.m_dFixedLower < magnitude && magnitude < format.m_dFixedUpper))
            result = SNumberFormat(format.m_nWidth, format.m_nPrecision, SNumberFormat::FIXED);
        else
            result = SNumberFormat(format.m_nWidth, format.m_nSciPrecision, SNumberFormat::SCIENTIFIC);
    }
    if (result.m_nKind == SNumberFormat::SIGNIFICANT) {
        const int P = result.m_nPrecision;
        // Infinities and NaN have no digits to count: they keep the
        // precision as it is and are written as "inf" and "nan".
        int d = 0;
        if (std::isfinite(magnitude) && magnitude >= 10.0) {
            // The small addend lets a value that rounds up to the next power of ten count as that
            // power: with precision 5, 99.9999999 is taken as 100 and d is 2, not 1.
            const double digits = std::floor(std::log10(magnitude + std::pow(10.0, -(P + 1))));
            if (std::isfinite(digits))
                d = static_cast<int>(std::min(digits, 400.0));
        }
        // With width 10 and precision 5, 1234.5 has d = 3, which leaves 5 - 3 = 2 decimals and the
        // text 1234.50.
        int decimals = std::min(P, result.m_nWidth - 2) - d;
        if (decimals < 0)
            decimals = 0;
        result = SNumberFormat(result.m_nWidth, decimals, SNumberFormat::FIXED);
    }
    return result;
}

// ---- TFormatter<double> ---------------------------------------------------------------

TFormatter<double>::TFormatter(double dLower, double dUpper, double dDefault,
                               const SNumberFormat& display, const SNumberFormat& edit,
                               const CUnitList& units)
    : CBaseFormatter(units),
      m_dLower(dLower),
      m_dUpper(dUpper),
      m_dDefault(dDefault),
      m_DisplayFormat(display),
      m_EditFormat(edit)
{
}

TFormatter<double>::~TFormatter() = default;

CStr& TFormatter<double>::GetUnitsText(CStr& strOut) const
{
    return CBaseFormatter::GetUnitsText(strOut);
}

SNumberFormat TFormatter<double>::GetDisplayFormatFor(double dDisplay) const
{
    return ResolveFor(GetDisplayFormat(), dDisplay);
}

SNumberFormat TFormatter<double>::GetDisplayFormat() const
{
    // The stored format is never changed; the adjusted one is worked out on each call from the
    // factor then in force.
    return AdjustToUnits(m_DisplayFormat);
}

CStr& TFormatter<double>::FormatDisplay(CStr& strOut, double dStored) const
{
    const double y = ToDisplay(dStored);
    // Only the automatic kind is resolved here: a significant-digits display
    // format is written in general notation with its precision.
    const SNumberFormat format =
        m_DisplayFormat.m_nKind == SNumberFormat::AUTOMATIC ? GetDisplayFormatFor(y) : GetDisplayFormat();
    int width = format.m_nWidth;
    if (dStored < 0.0)
        ++width;   // room for the sign
    strOut = CStr(NNumberText::FormatDouble(y, format, width));
    return strOut;
}

SNumberFormat TFormatter<double>::GetRawDisplayFormat() const
{
    return m_DisplayFormat;
}

CStr& TFormatter<double>::FormatEdit(CStr& strOut, double dStored) const
{
    const double y = ToDisplay(dStored);
    // Here the significant-digits kind is resolved as well, to a fixed number of decimals, unlike
    // in FormatDisplay.
    const SNumberFormat format = GetEditFormatFor(y);
    strOut = CStr(NNumberText::FormatDouble(y, format, format.m_nWidth));
    return strOut;
}

SNumberFormat TFormatter<double>::GetEditFormatFor(double dDisplay) const
{
    return ResolveFor(GetEditFormat(), dDisplay);
}

SNumberFormat TFormatter<double>::GetEditFormat() const
{
    return AdjustToUnits(m_EditFormat);
}

SNumberFormat TFormatter<double>::GetRawEditFormat() const
{
    return m_EditFormat;
}

double TFormatter<double>::ToDisplay(double dStored) const
{
    return CBaseUnits::Instance().ToDisplay(dStored, m_Units);
}

double TFormatter<double>::FromDisplay(double dDisplay) const
{
    return CBaseUnits::Instance().FromDisplay(dDisplay, m_Units);
}

// The whole text must be a number: "12 " fails on its trailing blank, whereas leading blanks are
// skipped. An empty text, or one made up only of separators, reads as 0 in display units. nEnd
// refers to the text as the user typed it, and dStored is left alone on failure.
bool TFormatter<double>::Parse(const CStr& strText, int& nEnd, double& dStored) const
{
    const SStrippedText stripped = StripSeparators(strText.ToU16String());
    if (stripped.text.empty()) {
        nEnd = static_cast<int>(stripped.origin.back());
        dStored = FromDisplay(0.0);
        return true;
    }
    std::size_t end = 0;
    double value = 0.0;
    const bool bNumber = NNumberText::ParseDouble(stripped.text, end, value);
    nEnd = static_cast<int>(stripped.origin[end]);
    if (!bNumber || end != stripped.text.size())
        return false;
    dStored = FromDisplay(value);
    return true;
}

double TFormatter<double>::GetRoundedDisplay(double dStored) const
{
    return ToDisplay(RoundToDisplay(dStored));
}

// Rounds by writing the display text and parsing it again, so the result is just what the user
// would get by typing the shown number: with 3 decimals, 77.30049 becomes 77.3. A value whose text
// does not parse, such as an infinity, is returned as it is.
double TFormatter<double>::RoundToDisplay(double dStored) const
{
    CStr strText;
    FormatDisplay(strText, dStored);
    int nEnd = 0;
    double dRounded = dStored;
    if (!Parse(strText, nEnd, dRounded))
        return dStored;
    return dRounded;
}

void TFormatter<double>::SetLimits(double dLower, double dUpper)
{
    // Limits in the wrong order, or a NaN among them, are ignored without notice and the old pair
    // stays.
    if (dLower <= dUpper) {
        m_dLower = dLower;
        m_dUpper = dUpper;
    }
}

bool TFormatter<double>::IsInRange(double dStored) const
{
    // The limits are rounded in the same way as the value. With an upper limit of 999 and 3
    // decimals, 999.0004 is shown as 999.000 and passes, while 999.0006 is shown as 999.001 and
    // fails.
    const double r = GetRoundedDisplay(dStored);
    return GetRoundedDisplay(m_dLower) <= r && r <= GetRoundedDisplay(m_dUpper);
}

// ---- 16-bit formatters -----------------------------------------------------------

template <class T>
TInt16Formatter<T>::TInt16Formatter(T nLower, T nUpper, T nDefault, const SNumberFormat& display,
                                    const SNumberFormat& edit, const CUnitList& units)
    : CBaseFormatter(units),
      m_nLower(nLower),
      m_nUpper(nUpper),
      m_nDefault(nDefault),
      m_DisplayFormat(display),
      m_EditFormat(edit)
{
}

template <class T>
TInt16Formatter<T>::~TInt16Formatter() = default;

template <class T>
CStr& TInt16Formatter<T>::GetUnitsText(CStr& strOut) const
{
    return CBaseFormatter::GetUnitsText(strOut);
}

template <class T>
T TInt16Formatter<T>::DisplayInteger(double dDisplay)
{
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<T>::max());
    if (std::isnan(dDisplay))
        return 0;
    // The bounds are tested before the cast, because casting a double outside the range of T is
    // undefined. For unsigned short, 70000 gives 65535 and -3 gives 0.
    if (dDisplay <= lowest)
        return std::numeric_limits<T>::min();
    if (dDisplay >= highest)
        return std::numeric_limits<T>::max();
    return static_cast<T>(dDisplay);   // truncated toward zero
}

template <class T>
SNumberFormat TInt16Formatter<T>::GetDisplayFormatFor(T nDisplay) const
{
    return ResolveFor(GetDisplayFormat(), nDisplay);
}

template <class T>
SNumberFormat TInt16Formatter<T>::GetDisplayFormat() const
{
    return AdjustToUnits(m_DisplayFormat);
}

template <class T>
CStr& TInt16Formatter<T>::FormatDisplay(CStr& strOut, T nStored) const
{
    const T nDisplay = DisplayInteger(ToDisplay(nStored));
    // Only the width of the format is used. The number is always written whole, whatever precision
    // the unit adjustment arrives at.
    int nWidth = GetDisplayFormatFor(nDisplay).m_nWidth;
    if constexpr (std::is_signed_v<T>) {
        if (nStored < 0)
            ++nWidth;   // room for the sign
    }
    strOut = CStr(NNumberText::FormatSigned(nDisplay, nWidth));
    return strOut;
}

template <class T>
SNumberFormat TInt16Formatter<T>::GetRawDisplayFormat() const
{
    return m_DisplayFormat;
}

template <class T>
CStr& TInt16Formatter<T>::FormatEdit(CStr& strOut, T nStored) const
{
    const T nDisplay = DisplayInteger(ToDisplay(nStored));
    // FormatSigned serves both types, as every unsigned short fits into a long.
    strOut = CStr(NNumberText::FormatSigned(nDisplay, GetEditFormatFor(nDisplay).m_nWidth));
    return strOut;
}

template <class T>
SNumberFormat TInt16Formatter<T>::GetEditFormatFor(T nDisplay) const
{
    return ResolveFor(GetEditFormat(), nDisplay);
}

template <class T>
SNumberFormat TInt16Formatter<T>::GetEditFormat() const
{
    return AdjustToUnits(m_EditFormat);
}

template <class T>
SNumberFormat TInt16Formatter<T>::GetRawEditFormat() const
{
    return m_EditFormat;
}

template <class T>
double TInt16Formatter<T>::ToDisplay(T nStored) const
{
    return CBaseUnits::Instance().ToDisplay(static_cast<double>(nStored), m_Units);
}

template <class T>
double TInt16Formatter<T>::FromDisplay(T nDisplay) const
{
    return CBaseUnits::Instance().FromDisplay(static_cast<double>(nDisplay), m_Units);
}

template <class T>
bool TInt16Formatter<T>::Parse(const CStr& strText, int& nEnd, T& nStored) const
{
    // As with doubles, an empty text reads as 0, but here the result must still pass the range
    // test on the stored value.
    const SStrippedText stripped = StripSeparators(strText.ToU16String());
    long lNumber = 0;
    if (stripped.text.empty()) {
        nEnd = static_cast<int>(stripped.origin.back());
    } else {
        std::size_t end = 0;
        const bool bNumber = NNumberText::ParseSigned(stripped.text, end, lNumber);
        nEnd = static_cast<int>(stripped.origin[end]);
        // Decimals are refused, since the parser stops at the point. The range must be tested
        // before the cast to T below, which would otherwise wrap the number.
        if (!bNumber || end != stripped.text.size() || lNumber < kTextMin || lNumber > kTextMax)
            return false;
    }
    // The stored value must lie in the range too (a unit with an offset
    // could carry it out of 16 bits).
    const double dStored = std::trunc(FromDisplay(static_cast<T>(lNumber)));
    // Written as a negated "inside" test so that a NaN is refused too.
    if (!(dStored >= static_cast<double>(kTextMin) && dStored <= static_cast<double>(kTextMax)))
        return false;
    nStored = static_cast<T>(dStored);
    return true;
}

template <class T>
double TInt16Formatter<T>::GetRoundedDisplay(T nStored) const
{
    return ToDisplay(RoundToDisplay(nStored));
}

template <class T>
T TInt16Formatter<T>::RoundToDisplay(T nStored) const
{
    CStr strText;
    FormatDisplay(strText, nStored);
    strText.Trim();
    int nEnd = 0;
    T nRounded = nStored;
    if (!Parse(strText, nEnd, nRounded))
        return nStored;
    return nRounded;
}

template <class T>
void TInt16Formatter<T>::SetLimits(T nLower, T nUpper)
{
    if (nLower <= nUpper) {
        m_nLower = nLower;
        m_nUpper = nUpper;
    }
}

template <class T>
bool TInt16Formatter<T>::IsInRange(T nStored) const
{
    // Compares the whole numbers shown. With a factor of 0.5 and an upper limit of 10, a stored 11
    // is shown as 5 just like the limit, so it passes, and SetStoredValue then clamps it to 10.
    const double r = std::trunc(GetRoundedDisplay(nStored));
    return std::trunc(GetRoundedDisplay(m_nLower)) <= r && r <= std::trunc(GetRoundedDisplay(m_nUpper));
}

// The member definitions live in this source file, so other files can use only the types
// instantiated here.
template class TInt16Formatter<unsigned short>;
template class TInt16Formatter<short>;
