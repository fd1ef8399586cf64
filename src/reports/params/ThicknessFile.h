#pragma once
// Thickness files ("*.THK"): a user-defined thickness curve as plain text,
// one point a line: the relative pressure, a tab, the thickness, CR LF, each
// number as the curve's table shows it (its display format and the user's
// active unit). There is no header line.
//
// Reading accepts any white space between the numbers and takes a last pair
// without a line end. A file is taken whole or not at all: text that is not
// a pair of numbers, relative pressures that do not rise strictly, values
// outside the limits of relative pressure (0 to 1) or thickness (0 to 100 Å)
// and more points than a curve holds refuse the file, and the curve keeps
// its points.
#include <string>
#include <string_view>
#include <vector>

#include "reports/model/ZVPoint.h"

class UserDefinedEquation;

namespace NThicknessFile {

enum class Result {
    Ok,
    CannotOpen,   // the file could not be read
    Malformed,    // the file was read but is not a good thickness file
};

// The file's text for the points.
std::string Format(const std::vector<CZVPoint>& points);
// The points of a file's text (numbers in display units, stored values
// out); false, with `points` untouched, for a text that is not a good file.
bool Parse(std::string_view text, std::vector<CZVPoint>& points);

// Reads the file into the curve's point table; the curve changes only on Ok.
// An empty file leaves the curve without points.
Result Import(const std::string& utf8Path, UserDefinedEquation& curve);
// Writes the curve's points through a temporary file renamed over the
// target; 0, or the errno of the failure (the previous file then stays).
int Export(const std::string& utf8Path, const UserDefinedEquation& curve);

} // namespace NThicknessFile
