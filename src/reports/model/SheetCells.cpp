#include "reports/model/SheetCells.h"

#include <charconv>
#include <string>

#include "reports/model/XlsSheetWriter.h"

namespace NSheetCells {

namespace {
// A cell outside the sheet's rows and columns is not written: a cut-off
// 16-bit index would land on another cell.
bool InSheet(int nRow, int nColumn) { return nRow >= 0 && nRow <= 0xFFFF && nColumn >= 0 && nColumn <= 0xFF; }

// The most digits a double keeps exactly.
constexpr std::size_t kMostDigits = 15;

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

std::u16string_view Trim(std::u16string_view t)
{
    while (!t.empty() && t.front() == u' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == u' ')
        t.remove_suffix(1);
    return t;
}

// A number as the report prints it, from the start of the text: an
// optional minus, digits, optionally a point and digits, optionally an
// exponent ("e+05"). Its length (0 when there is none), value and format.
std::size_t ReadNumber(std::u16string_view t, double& value, std::u16string& format)
{
    std::size_t i = 0;
    if (i < t.size() && t[i] == u'-')
        ++i;
    const std::size_t firstDigit = i;
    while (i < t.size() && IsDigit(t[i]))
        ++i;
    // "007" is a name or a number kept as text, as is anything longer than
    // a number cell holds exactly.
    if (i == firstDigit || (t[firstDigit] == u'0' && i - firstDigit > 1))
        return 0;
    std::size_t nDigits = i - firstDigit;
    std::u16string code = u"0";
    if (i < t.size() && t[i] == u'.') {
        ++i;
        const std::size_t decimals = i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        if (i > decimals)
            code += u"." + std::u16string(i - decimals, u'0');
        nDigits += i - decimals;
    }
    if (nDigits > kMostDigits)
        return 0;
    if (i + 1 < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        std::size_t j = i + 1;
        const bool bSign = t[j] == u'+' || t[j] == u'-';
        if (bSign)
            ++j;
        const std::size_t digits = j;
        while (j < t.size() && IsDigit(t[j]))
            ++j;
        if (j > digits) {
            // printf writes the exponent's sign always, as "e+" does.
            code += t[i];
            code += u'+';
            code += std::u16string(j - digits, u'0');
            i = j;
        }
    }
    std::string ascii;
    for (std::size_t k = 0; k < i; ++k)
        ascii.push_back(static_cast<char>(t[k]));
    double v = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return 0;
    value = v;
    format = code;
    return i;
}

bool IsWholeNumber(std::u16string_view t)
{
    double v = 0;
    std::u16string f;
    return !t.empty() && ReadNumber(t, v, f) == t.size();
}

// A unit after a number: words none of which is a number of its own, and
// nothing a format's quoted text cannot hold.
bool IsUnit(std::u16string_view t)
{
    if (t.empty() || t.find(u'"') != std::u16string_view::npos)
        return false;
    std::size_t start = 0;
    while (start < t.size()) {
        std::size_t end = t.find(u' ', start);
        if (end == std::u16string_view::npos)
            end = t.size();
        if (IsWholeNumber(t.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

bool SplitPrintedNumber(std::u16string_view text, SPrintedNumber& parts)
{
    const std::u16string_view t = Trim(text);
    SPrintedNumber out;
    const std::size_t n = ReadNumber(t, out.value, out.format);
    if (n == 0)
        return false;
    const std::u16string_view rest = t.substr(n);
    if (!rest.empty()) {
        if (rest.front() != u' ' || rest.find(u'"') != std::u16string_view::npos)
            return false;
        std::u16string_view r = Trim(rest);
        // A value and its error: "± error" and an optional unit.
        if (!r.empty() && r.front() == u'\u00B1') {
            r = Trim(r.substr(1));
            const std::size_t e = ReadNumber(r, out.error, out.errorFormat);
            if (e == 0 || (e < r.size() && (r[e] != u' ' || !IsUnit(Trim(r.substr(e))))))
                return false;
            out.bError = true;
            out.errorFormat = u"\"\u00B1 \"" + out.errorFormat;
            r = Trim(r.substr(e));
        } else if (!IsUnit(r)) {
            return false;
        }
        out.unit = std::u16string(r);
    }
    parts = std::move(out);
    return true;
}

bool ParsePrintedNumber(std::u16string_view text, double& value, std::u16string& format)
{
    SPrintedNumber parts;
    if (!SplitPrintedNumber(text, parts))
        return false;
    // Everything after the number (a number holds no blank), as printed, is
    // the format's literal text.
    const std::u16string_view t = Trim(text);
    std::u16string code = parts.format;
    const std::size_t blank = t.find(u' ');
    if (blank != std::u16string_view::npos) {
        code += u'"';
        code += t.substr(blank);
        code += u'"';
    }
    value = parts.value;
    format = std::move(code);
    return true;
}

std::u16string LabelWithUnit(std::u16string_view label, std::u16string_view unit)
{
    if (unit.empty())
        return std::u16string(label);
    std::u16string_view head = label;
    while (!head.empty() && head.back() == u' ')
        head.remove_suffix(1);
    const bool bColon = !head.empty() && head.back() == u':';
    if (bColon)
        head.remove_suffix(1);
    std::u16string out(head);
    out += u" (";
    out += unit;
    out += u')';
    if (bColon)
        out += u':';
    return out;
}

void Text(CXlsSheetWriter& sheet, int nRow, int nColumn, const CStr& text)
{
    if (InSheet(nRow, nColumn))
        sheet.WriteText(static_cast<WORD>(nRow), static_cast<WORD>(nColumn), text);
}

void FormattedNumber(CXlsSheetWriter& sheet, int nRow, int nColumn, double value, const std::u16string& format)
{
    if (InSheet(nRow, nColumn))
        sheet.WriteNumber(static_cast<WORD>(nRow), static_cast<WORD>(nColumn), value, CStr(format));
}

void Number(CXlsSheetWriter& sheet, int nRow, int nColumn, double value, const CStr& printed)
{
    double shown = 0;
    std::u16string format;
    if (!printed.IsEmpty() && !ParsePrintedNumber(printed.ToU16String(), shown, format))
        format.clear();
    FormattedNumber(sheet, nRow, nColumn, value, format);
}

void Value(CXlsSheetWriter& sheet, int nRow, int nColumn, const CStr& text)
{
    double value = 0;
    std::u16string format;
    if (ParsePrintedNumber(text.ToU16String(), value, format)) {
        FormattedNumber(sheet, nRow, nColumn, value, format);
        return;
    }
    Text(sheet, nRow, nColumn, text);
}

} // namespace NSheetCells
