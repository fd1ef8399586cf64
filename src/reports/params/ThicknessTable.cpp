/*
 * Decides which values and new points keep a thickness table in rising order, and applies row
 * edits to the curve. Accepts, InsertPoint and AppendPoint only compute from a point vector;
 * InsertBefore and Append fetch such a point first and touch the curve only when there is one. The
 * edits do not consult Accepts, so a caller that stores typed values has to ask it beforehand.
 */
#include "reports/params/ThicknessTable.h"

#include "reports/params/UserDefinedEquation.h"

namespace NThicknessTable {

namespace {

double Coordinate(const CZVPoint& point, int c) { return c == 0 ? point.x : point.y; }

} // namespace

bool Accepts(const std::vector<CZVPoint>& points, int r, int c, double value)
{
    const int count = static_cast<int>(points.size());
    if (r < 0 || r >= count || (c != 0 && c != 1))
        return false;
    const CZVPoint prev = r == 0 ? CZVPoint(kFloorPressure, kFloorThickness) : points[static_cast<std::size_t>(r - 1)];
    const CZVPoint next = r == count - 1 ? CZVPoint(kTopPressure, kTopThickness) : points[static_cast<std::size_t>(r + 1)];
    const double low = Coordinate(prev, c);
    const double high = Coordinate(next, c);
    if (r == 0 && low <= value)
        return true;
    // Only the last pressure may equal its upper bound: after a row at 0.9, a pressure of 1.0
    // passes, while a thickness of 100 fails the strict test below.
    if (c == 0 && r == count - 1 && value <= high && low < value)
        return true;
    return low < value && value < high;
}

std::optional<CZVPoint> InsertPoint(const std::vector<CZVPoint>& points, int r)
{
    if (r < 0 || r >= static_cast<int>(points.size()))
        return std::nullopt;
    const CZVPoint row = points[static_cast<std::size_t>(r)];
    // The negated comparisons also refuse NaN.
    if (!(row.x > kFloorPressure) || !(row.y > kFloorThickness))
        return std::nullopt;
    const CZVPoint prev = r == 0 ? CZVPoint(kFloorPressure, kFloorThickness) : points[static_cast<std::size_t>(r - 1)];
    // For row 0 at (0.2, 4) the floor point is the partner, which gives about (0.1, 2.0005).
    return CZVPoint((prev.x + row.x) / 2.0, (prev.y + row.y) / 2.0);
}

std::optional<CZVPoint> AppendPoint(const std::vector<CZVPoint>& points)
{
    if (points.empty())
        return std::nullopt;
    const CZVPoint last = points.back();
    if (points.size() == 1)
        return CZVPoint(2.0 * last.x, 2.0 * last.y);
    const CZVPoint before = points[points.size() - 2];
    // Repeats the last step: (0.2, 3) and (0.3, 4) append (0.4, 5).
    return CZVPoint(2.0 * last.x - before.x, 2.0 * last.y - before.y);
}

bool InsertBefore(UserDefinedEquation& curve, int r)
{
    const std::optional<CZVPoint> point = InsertPoint(curve.GetPoints(), r);
    return point && curve.InsertPoint(static_cast<WORD>(r), *point);
}

bool Append(UserDefinedEquation& curve)
{
    const std::optional<CZVPoint> point = AppendPoint(curve.GetPoints());
    return point && curve.AddPoint(*point);
}

bool DeleteRow(UserDefinedEquation& curve, int r)
{
    if (curve.GetPointCount() <= 1 || r < 0)
        return false;
    return curve.DeletePoint(static_cast<WORD>(r));
}

void Clear(UserDefinedEquation& curve)
{
    curve.RemoveAllPoints();
    // Works only after the removal, because EnsureFloor adds its point just to an empty table.
    EnsureFloor(curve);
}

void EnsureFloor(UserDefinedEquation& curve)
{
    if (curve.GetPointCount() == 0)
        curve.AddPoint(CZVPoint(kFloorPressure, kFloorThickness));
}

} // namespace NThicknessTable
