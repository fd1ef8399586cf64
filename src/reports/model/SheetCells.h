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
//
// A table's cells go further (SplitPrintedNumber): a value with its error
// takes two number cells, the value and the error ("± 0.0412"), so that
// both can be computed with, and the unit goes to the row's label ("BET
// surface area (m²/g)"), where a reader of the values finds it.
#include <string>
#include <string_view>

#include "core/Str.h"

class CXlsSheetWriter;

namespace NSheetCells {

// The number a text prints and the format code that shows it as printed;
// false (nothing set) when the text is not a printed number as above.
bool ParsePrintedNumber(std::u16string_view text, double& value, std::u16string& format);

// A printed "value", "value unit", "value ± error" or "value ± error unit"
// in its parts: the value and the format of its digits alone, the error
// and the format that shows it as "± error", and the unit (empty when none
// is printed). False (nothing set) as for ParsePrintedNumber.
struct SPrintedNumber {
    double value = 0;
    std::u16string format;
    bool bError = false;
    double error = 0;
    std::u16string errorFormat;
    std::u16string unit;
};
bool SplitPrintedNumber(std::u16string_view text, SPrintedNumber& parts);
// A label with its unit: "label (unit)", before a closing colon when the
// label has one.
std::u16string LabelWithUnit(std::u16string_view label, std::u16string_view unit);

void Text(CXlsSheetWriter& sheet, int nRow, int nColumn, const CStr& text);
// A number; it shows as the printed text does when that is a printed
// number (else as "General").
void Number(CXlsSheetWriter& sheet, int nRow, int nColumn, double value, const CStr& printed = CStr());
// A number shown in the format given (Excel's format code).
void FormattedNumber(CXlsSheetWriter& sheet, int nRow, int nColumn, double value, const std::u16string& format);
// A cell of a table: a number cell when the text is a printed number, else
// a text cell.
void Value(CXlsSheetWriter& sheet, int nRow, int nColumn, const CStr& text);

} // namespace NSheetCells
