#pragma once
// The alpha-s reference curve outside its report type: the rules of the
// grid that edits it (the floor point before the first row, the order a
// typed value keeps, the points insert and append make) and its "*.ALS"
// files.
//
// An "*.ALS" file is plain text: an optional first line "Area=" and the
// reference area, then one point a line, the relative pressure, a tab and
// the alpha-s value, CR LF. Every number is written as the editor shows it,
// in the user's active units (the area as its edit text, 4 decimals; the
// points as the grid's cells, 9 and 4 decimals) and read back the same
// way. A file is taken whole or not at all: text that is not a pair of
// numbers, relative pressures that do not rise strictly and values outside
// the limits of their quantities refuse the file. Any white space separates
// the numbers, and a last pair without a line end is taken.
#include <string>
#include <string_view>
#include <vector>

#include "core/FormattedNumeric.h"
#include "reports/model/ZVPoint.h"

// Relative pressure of a reference curve: 1e-9 to 1, default 1; width 11
// with 9 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DPressureAlphaS, double);

namespace NAlphaSTable {

// The point before the first row, and the only point of a cleared curve.
inline constexpr double kFloorPressure = 1e-9;
inline constexpr double kFloorAlphaS = 0.0001;
// The bounds after the last row: the upper limits of the two quantities.
inline constexpr double kTopPressure = 1.0;
inline constexpr double kTopAlphaS = 1000.0;

// Whether `value` may stand in column c (0 relative pressure, 1 alpha-s)
// of row r: row 0 takes anything not below the floor, the last row's
// pressure may reach the top, otherwise strictly between the neighbours.
bool Accepts(const std::vector<CZVPoint>& points, int r, int c, double value);
// The point an insert before row r makes: half of row 0, or the midpoint
// of rows r - 1 and r; false while row r lies at the floor.
bool InsertPoint(const std::vector<CZVPoint>& points, int r, CZVPoint& point);
// The point an append makes: twice a single point, else the linear
// extrapolation of the last two; false for an empty table.
bool AppendPoint(const std::vector<CZVPoint>& points, CZVPoint& point);

} // namespace NAlphaSTable

namespace NAlphaSFile {

// A reference curve as a file holds it: stored values.
struct SCurve {
    double dArea = 0.0;
    std::vector<CZVPoint> points;
};

// The formatters of the area (surface-area unit) and of alpha-s, owned by
// the report type; the relative pressures use DPressureAlphaS.
struct SFormats {
    TFormatter<double>& area;
    TFormatter<double>& alphaS;
};

enum class Result {
    Ok,
    CannotOpen,   // the file could not be read
    Malformed,    // the file was read but is not a good reference file
};

// The file's text.
std::string Format(const SCurve& curve, const SFormats& formats);
// The curve of a file's text; false, with `curve` untouched, for a text
// that is not a good file. An empty text is a curve of area 0 without
// points.
bool Parse(std::string_view text, SCurve& curve, const SFormats& formats);

// Reads a file; `curve` changes only on Ok.
Result Read(const std::string& utf8Path, SCurve& curve, const SFormats& formats);
// Writes through a temporary file renamed over the target; 0, or the errno
// of the failure (the previous file then stays).
int Write(const std::string& utf8Path, const SCurve& curve, const SFormats& formats);

} // namespace NAlphaSFile
