/*
 * A cell's class, found from its column and value, decides how it is measured: CCellMeasure gives
 * fixed heights to scientific and decimal cells and wraps the text of the others. SplitScientific
 * and PlaceScientific supply the strings and boxes of a raised exponent, and SplitDecimal the two
 * sides of a point. Column headings take a separate path: they are cut into paragraphs and words,
 * then filled into lines with a measuring function from the caller.
 */
#include "reportui/ReportTableCells.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Gdi.h"
#include "reports/model/TableColumnInfo.h"

// The order of the tests matters. Not-a-number is sorted out before ExponentTest sees the value,
// and scientific comes before decimal, so a centred column can hold both. A numeric cell that is
// neither, in a left or right column, is handled as text.
ECellClass TableCellClass(const STableColumnInfo& column, std::size_t row)
{
    const CDataSetColumn* pColumn = column.m_pColumn;
    if (pColumn == nullptr || !pColumn->IsNumeric())
        return ECellClass::kText;
    const double v = pColumn->GetValue(row);
    if (std::isnan(v))
        return ECellClass::kEmpty;
    if (column.m_nFormatKind == STableColumnInfo::kExponent ||
        (column.m_nFormatKind == STableColumnInfo::kAutomatic && column.ExponentTest(v)))
        return ECellClass::kScientific;
    if (column.GetJustify() == 1)
        return ECellClass::kDecimal;
    return ECellClass::kText;
}

SScientificText SplitScientific(std::u16string_view text)
{
    SScientificText parts;
    const std::size_t e = text.find_first_of(u"eE");
    // Without an "e" the position is npos and the whole text is taken: "12" becomes "12 x 10" with
    // an empty exponent.
    parts.mantissa = std::u16string(text.substr(0, e));
    parts.mantissa += u" x 10";
    // The cut comes after the suffix is added, so a mantissa of more than 28 characters loses part
    // of " x 10".
    if (parts.mantissa.size() > 33)
        parts.mantissa.resize(33);
    if (e == std::u16string_view::npos)
        return parts;
    std::u16string_view exponent = text.substr(e + 1);
    bool bNegative = false;
    if (!exponent.empty() && exponent.front() == u'+')
        exponent.remove_prefix(1);
    else if (!exponent.empty() && exponent.front() == u'-') {
        bNegative = true;
        exponent.remove_prefix(1);
    }
    // The last digit stays even when it is a zero, so "e+00" gives "0" and "e-07" gives "-7".
    while (exponent.size() > 1 && exponent.front() == u'0')
        exponent.remove_prefix(1);
    std::u16string digits;
    if (bNegative)
        digits.push_back(u'-');
    digits.append(exponent.begin(), exponent.end());
    parts.exponent = std::move(digits);
    return parts;
}

SScientificBoxes PlaceScientific(CSize mantissa, CSize exponent, const CRect& cell, int nJustify)
{
    // U and V are the size of both parts together, with the mantissa half an exponent's height
    // lower. Mantissa 40 x 16 and exponent 10 x 12, centred in a cell of 100 x 40 at (0, 0), give
    // U = 50, V = 22, top 9 and left 25: the mantissa's box is (25, 15, 65, 31), the exponent's
    // (65, 9, 75, 21). Parts larger than the cell are not clamped and stick out of it.
    const int U = mantissa.cx + exponent.cx;
    const int V = std::max<int>(exponent.cy / 2 + mantissa.cy, exponent.cy);
    const int top = (cell.Height() - V) / 2 + cell.top;
    int left = cell.left;
    if (nJustify == 2)
        left = cell.right - U;
    else if (nJustify == 1)
        left = (cell.Width() - U) / 2 + cell.left;
    SScientificBoxes boxes;
    boxes.mantissa = CRect(left, top + exponent.cy / 2, left + mantissa.cx, top + exponent.cy / 2 + mantissa.cy);
    boxes.exponent = CRect(left + mantissa.cx, top, left + mantissa.cx + exponent.cx, top + exponent.cy);
    return boxes;
}

std::pair<std::u16string, std::u16string> SplitDecimal(std::u16string_view text)
{
    const std::size_t dot = text.find(u'.');
    if (dot == std::u16string_view::npos)
        return {std::u16string(text), std::u16string()};
    return {std::u16string(text.substr(0, dot)), std::u16string(text.substr(dot))};
}

int WrappedTextHeight(CDC* pDC, std::u16string_view text, int nWidth, int nJustify)
{
    const UINT align = nJustify == 1 ? DT_CENTER : nJustify == 2 ? DT_RIGHT : DT_LEFT;
    // DT_CALCRECT only measures: nothing is drawn, and the height is the return value. DT_NOPREFIX
    // keeps "&" an ordinary character.
    CRect r(0, 0, nWidth, 0);
    return pDC->DrawText(text, &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT | align);
}

namespace {

// A number as the formats write it: digits, sign, point and exponent,
// after any padding spaces.
bool IsPlainNumber(std::u16string_view text, bool& bPadded)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bPadded = i > 0;
    // Empty text or spaces alone are no number and get measured by wrapping.
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E'))
            return false;
    }
    return true;
}

} // namespace

CCellMeasure::CCellMeasure(CDC* pDC, int nLineHeight) : m_pDC(pDC), m_nLineHeight(nLineHeight) {}

std::pair<int, int> CCellMeasure::Measure(STableColumnInfo& column, std::size_t row, int nWidth)
{
    switch (TableCellClass(column, row)) {
    case ECellClass::kEmpty: return {0, 0};
    // The raise is half a line and is part of the height: a line height of 20 gives (30, 10).
    case ECellClass::kScientific: return {m_nLineHeight * 3 / 2, m_nLineHeight / 2};
    case ECellClass::kDecimal: return {m_nLineHeight, 0};
    case ECellClass::kText: break;
    }
    const std::u16string& text = column.GetCellText(row).ToU16String();
    bool bPadded = false;
    // Padding spaces are places to break, so a padded number takes the short way only if it fits
    // the width. The one-line height is measured once and kept, so an object must not outlive a
    // change of font.
    if (IsPlainNumber(text, bPadded) && (!bPadded || m_pDC->GetTextExtent(text).cx <= nWidth)) {
        // Nothing to break at: one line, as wrapping would measure it.
        if (m_nOneLine < 0)
            m_nOneLine = WrappedTextHeight(m_pDC, u"0", std::max(nWidth, 1), 0);
        return {m_nOneLine, 0};
    }
    return {WrappedTextHeight(m_pDC, text, nWidth, column.GetJustify()), 0};
}

namespace {

// The heading's parts between its line feeds, each split into words.
std::vector<std::vector<std::u16string>> HeadingParagraphs(std::u16string_view heading)
{
    // There is one paragraph from the start, so an empty heading gives BreakHeading one empty line
    // but HeadingWords no words.
    std::vector<std::vector<std::u16string>> paragraphs(1);
    std::u16string word;
    int nDepth = 0;
    auto endWord = [&] {
        if (!word.empty())
            paragraphs.back().push_back(std::move(word));
        // A moved-from string has no certain content, so it is emptied before the next word.
        word.clear();
    };
    for (char16_t ch : heading) {
        if (ch == u'\n') {
            endWord();
            paragraphs.emplace_back();
            // A line feed breaks even inside parentheses, and an unclosed one holds words together
            // only up to here.
            nDepth = 0;
        } else if (ch == u' ' && nDepth == 0) {
            endWord();
        } else {
            if (ch == u'(')
                ++nDepth;
            else if (ch == u')' && nDepth > 0)
                --nDepth;
            word.push_back(ch);
        }
    }
    endWord();
    return paragraphs;
}

} // namespace

std::vector<std::u16string> HeadingWords(std::u16string_view heading)
{
    std::vector<std::u16string> words;
    for (auto& paragraph : HeadingParagraphs(heading))
        for (auto& word : paragraph)
            words.push_back(std::move(word));
    return words;
}

std::vector<std::u16string> BreakHeading(std::u16string_view heading, int nWidth,
                                         const std::function<int(std::u16string_view)>& measure)
{
    std::vector<std::u16string> lines;
    for (const auto& paragraph : HeadingParagraphs(heading)) {
        std::u16string line;
        for (const std::u16string& word : paragraph) {
            if (line.empty()) {
                line = word;
                continue;
            }
            std::u16string longer = line + u' ' + word;
            // With a measure that counts characters and a width of 10, "Total Pore Volume" gives
            // "Total Pore" (10 fits) and "Volume" (17 would not).
            if (measure(longer) <= nWidth) {
                line = std::move(longer);
            } else {
                lines.push_back(std::move(line));
                line = word;
            }
        }
        // Added even when empty, so that two line feeds in a row leave a blank line.
        lines.push_back(std::move(line));
    }
    return lines;
}
