#pragma once
// The ordering and extrapolation rules of a pressure table's targets, apart
// from any grid so that they can be checked on plain numbers.
//
// A target table rises to one highest point and may then fall (adsorption,
// then desorption); no two neighbours are equal. w holds the compared value
// of every row (relative pressure, or absolute pressure in the absolute
// layouts).
#include <functional>
#include <vector>

namespace ptable {

// The smallest pressure a table accepts or places (P/Po or mmHg).
inline constexpr double kMinPressure = 1e-9;

// Whether v may go into row r (r at or past the end: always).
bool CheckOrder(const std::vector<double>& w, int r, double v);

// The pressure of a row inserted before row a, before rounding; lo and hi
// bound the column. round is applied by the caller.
double InsertedPressure(const std::vector<double>& w, int a, double lo, double hi);

// The pressure of a row appended after the last; round rounds to the
// precision the user sees (it is applied to the neighbours and to the
// extrapolation, as the user would compute it from the shown values).
double AppendedPressure(const std::vector<double>& w, double lo, double hi,
                        const std::function<double(double)>& round);

} // namespace ptable
