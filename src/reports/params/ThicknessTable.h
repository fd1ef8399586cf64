#pragma once
// The editing rules of a user-defined thickness curve's table, which the
// thickness-table editor applies to its grid: the floor point that stands
// before the first row, the order a typed value must keep, and the points
// that insert and append make. Values are stored values (relative pressure,
// thickness in Å).
#include <optional>
#include <vector>

#include "reports/model/ZVPoint.h"

class UserDefinedEquation;

namespace NThicknessTable {

// The point before the first row, and the only point of a cleared curve.
inline constexpr double kFloorPressure = 1e-9;
inline constexpr double kFloorThickness = 0.001;
// The bounds after the last row: the upper limits of the two quantities.
inline constexpr double kTopPressure = 1.0;
inline constexpr double kTopThickness = 100.0;

// Whether `value` may stand in column c (0 pressure, 1 thickness) of row r.
// Row 0 takes any value not below the floor; the last row's pressure may
// reach the top; otherwise the value lies strictly between its neighbours.
bool Accepts(const std::vector<CZVPoint>& points, int r, int c, double value);

// The point an insert before row r makes (the midpoint with the row before,
// or with the floor point); nothing when row r is at the floor.
std::optional<CZVPoint> InsertPoint(const std::vector<CZVPoint>& points, int r);
// The point an append makes: twice a single point, else the linear
// extrapolation of the last two; nothing for an empty table.
std::optional<CZVPoint> AppendPoint(const std::vector<CZVPoint>& points);

// The edits on the curve itself; false when refused.
bool InsertBefore(UserDefinedEquation& curve, int r);
bool Append(UserDefinedEquation& curve);
// Refused for the only row.
bool DeleteRow(UserDefinedEquation& curve, int r);
// Leaves exactly the floor point.
void Clear(UserDefinedEquation& curve);
// Puts the floor point into a curve without points.
void EnsureFloor(UserDefinedEquation& curve);

} // namespace NThicknessTable
