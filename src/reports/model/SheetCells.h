#pragma once
// The one place where report items put cells on a worksheet.
//
// A spreadsheet computes with numbers, so a value the report prints as a
// number becomes a number cell that shows the way the report prints it:
// the format code follows the printed digits ("0.0000" for "88.9614",
// "0.000e+00" for "1.235e+05"). A text cell that holds a printed number
// becomes a number cell the same way, and so does one that holds a number
// and its unit ("100.0000 cm³/g STP": the unit is kept in the format as
// literal text) or a value with its error ("435.2578 ± 0.0412 m²/g": the
// value is the cell's number, the error and unit its format's text). Any
// other text (labels, names, dates, ranges such as "0.05 to 0.30") stays
// text.
#include <string>
#include <string_view>

#include "core/Str.h"

class CXlsSheetWriter;

namespace NSheetCells {

// The number a text prints and the format code that shows it as printed;
// false (nothing set) when the text is not a printed number as above.
bool ParsePrintedNumber(std::u16string_view text, double& value, std::u16string& format);

void Text(CXlsSheetWriter& sheet, int nRow, int nColumn, const CStr& text);
// A number; it shows as the printed text does when that is a printed
// number (else as "General").
void Number(CXlsSheetWriter& sheet, int nRow, int nColumn, double value, const CStr& printed = CStr());
// A cell of a table: a number cell when the text is a printed number, else
// a text cell.
void Value(CXlsSheetWriter& sheet, int nRow, int nColumn, const CStr& text);

} // namespace NSheetCells
