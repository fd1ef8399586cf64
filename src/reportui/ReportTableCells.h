#pragma once
// The cells of a report table: their class, the parts a scientific or a
// decimal-aligned number is drawn in, and the height of wrapped text.
//
// Classes (a numeric cell whose value is not a number is empty):
//   scientific  numeric, format kind 0, or kind 4 with a non-zero value at
//               or beyond a limit: drawn as the mantissa with " x 10" and a
//               raised exponent ("1.235e+04" -> "1.235 x 10" and "4");
//   decimal     other numeric cells of a centred column: the points of all
//               rows line up at the column's centre;
//   text        every other cell, drawn as wrapped text.
// No Qt here.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/WinDefs.h"

class CDC;
struct STableColumnInfo;

enum class ECellClass { kEmpty, kScientific, kDecimal, kText };

ECellClass TableCellClass(const STableColumnInfo& column, std::size_t row);

struct SScientificText {
    std::u16string mantissa; // with " x 10", at most 33 characters
    std::u16string exponent; // "+" and leading zeros dropped, "-" kept
};
SScientificText SplitScientific(std::u16string_view text);

// The boxes of mantissa and raised exponent in a cell, for their text
// extents and the column's justification (0 left, 1 centred, 2 right).
struct SScientificBoxes {
    CRect mantissa;
    CRect exponent;
};
SScientificBoxes PlaceScientific(CSize mantissa, CSize exponent, const CRect& cell, int nJustify);

// The text before its first "." and the rest from the "." on.
std::pair<std::u16string, std::u16string> SplitDecimal(std::u16string_view text);

// The words of a column heading, in order: a heading breaks only at its
// spaces and line feeds, and never inside parentheses, so that a unit such
// as "(cm³/g STP)" stays whole. Punctuation stays with its word. An opening
// parenthesis without its closing one holds the rest of the heading.
std::vector<std::u16string> HeadingWords(std::u16string_view heading);

// The lines of a heading drawn in a column of that width: its line feeds
// always break; otherwise each line takes as many of the words (joined by
// single spaces) as `measure` says fit the width. A word wider than the
// column stands alone on its line and is never broken.
std::vector<std::u16string> BreakHeading(std::u16string_view heading, int nWidth,
                                         const std::function<int(std::u16string_view)>& measure);

// The height that drawing the text with word-break needs in that width.
int WrappedTextHeight(CDC* pDC, std::u16string_view text, int nWidth, int nJustify);

// Measures the cells of one pass with the font selected in the context:
// (height, raise) of a cell. A number without room to break is one line
// high without asking the font.
class CCellMeasure {
public:
    CCellMeasure(CDC* pDC, int nLineHeight);
    std::pair<int, int> Measure(STableColumnInfo& column, std::size_t row, int nWidth);

private:
    CDC* m_pDC;
    int m_nLineHeight;
    int m_nOneLine = -1;
};
