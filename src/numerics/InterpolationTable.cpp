/*
 * Turns measured points into a function that can be evaluated, differentiated and searched for
 * zero slope. The methods that set data leave points ordered by x and drop the cached slopes; the
 * first query in Smooth mode rebuilds the slopes, then looks up the interval around x and works on
 * its cubic. A mode value other than Smooth takes the straight-line path, which needs no slopes.
 * Queries are const, yet they write the cached interval and slopes.
 */
#include "numerics/InterpolationTable.h"

#include "core/BinaryIO.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

InterpolationTable::InterpolationTable(std::uint32_t mode) : m_mode(mode), m_segment(0), m_prepared(0)
{
}

InterpolationTable::InterpolationTable(const SDoubleArray& x, const SDoubleArray& y, std::uint32_t mode)
    : InterpolationTable(mode)
{
    SetData(x, y);
}

InterpolationTable::InterpolationTable(DWORD count, const double* x, const double* y, std::uint32_t mode)
    : InterpolationTable(mode)
{
    SetData(count, x, y);
}

// Must follow a change of m_x or m_y: Prepare returns early while m_prepared is set, and PieceAt
// would then combine new points with old slopes.
void InterpolationTable::Invalidate() const
{
    m_prepared = 0;
    m_chordSlopes.Clear();
    m_pointSlopes.Clear();
}

void InterpolationTable::SetData(DWORD count, const double* x, const double* y)
{
    if (!x || !y)
        count = 0;
    // Stable sort by x that moves y along: points with equal x keep their
    // order. A NaN x counts as larger than every number, so the order stays a
    // strict weak ordering whatever the data hold.
    struct Point {
        double x;
        double y;
    };
    std::vector<Point> points;
    points.reserve(count);
    for (DWORD i = 0; i < count; ++i)
        points.push_back(Point{x[i], y[i]});
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return a.x < b.x || (!std::isnan(a.x) && std::isnan(b.x));
    });

    // Every run of equal x becomes one point with the mean of the run's y
    // (summed in the order of the input).
    std::size_t kept = 0;
    // Compacts in place; kept never passes i, so no unread point is overwritten. The points (1,
    // 2), (1, 4), (3, 5) become (1, 3), (3, 5). Numeric x then increase strictly, which keeps the
    // divisors m_x[k + 1] - m_x[k] above zero.
    for (std::size_t i = 0; i < points.size();)
    {
        std::size_t end = i + 1;
        double sum = points[i].y;
        while (end < points.size() && points[end].x == points[i].x)
            sum += points[end++].y;
        points[kept] = Point{points[i].x, end - i > 1 ? sum / static_cast<double>(end - i) : points[i].y};
        ++kept;
        i = end;
    }

    m_x.Resize(static_cast<DWORD>(kept));
    m_y.Resize(static_cast<DWORD>(kept));
    for (std::size_t i = 0; i < kept; ++i)
    {
        m_x[static_cast<DWORD>(i)] = points[i].x;
        m_y[static_cast<DWORD>(i)] = points[i].y;
    }
    Invalidate();
}

void InterpolationTable::SetData(const SDoubleArray& x, const SDoubleArray& y)
{
    SetData(std::min(x.GetCount(), y.GetCount()), x.GetData(), y.GetData());
}

void InterpolationTable::AssignIncreasing(DWORD count, const double* x, const double* y, bool fromEnd)
{
    if (!x || !y)
        count = 0;
    std::vector<double> xs;
    std::vector<double> ys;
    for (DWORD step = 0; step < count; ++step)
    {
        const DWORD i = fromEnd ? count - 1 - step : step;
        // After the first point, an equal, smaller or NaN x is dropped with its y: x of 1, 3, 2,
        // 3, 4 leaves 1, 3, 4.
        if (xs.empty() || x[i] > xs.back())
        {
            xs.push_back(x[i]);
            ys.push_back(y[i]);
        }
    }
    m_x.Assign(static_cast<DWORD>(xs.size()), xs.data());
    m_y.Assign(static_cast<DWORD>(ys.size()), ys.data());
    Invalidate();
}

void InterpolationTable::SetDataIncreasing(DWORD count, const double* x, const double* y)
{
    AssignIncreasing(count, x, y, false);
}

void InterpolationTable::SetDataIncreasingFromEnd(DWORD count, const double* x, const double* y)
{
    AssignIncreasing(count, x, y, true);
}

void InterpolationTable::SetMode(std::uint32_t mode)
{
    m_mode = mode;
    Invalidate();
}

// Walks from the interval of the previous lookup, so neighbouring queries take few steps. An x
// outside the data ends in the first or last interval. Callers ensure at least two points, because
// they read point k + 1 afterwards.
DWORD InterpolationTable::FindInterval(double x) const
{
    const std::int64_t n = m_x.GetCount();
    // SetData leaves m_segment alone, so it may stem from a longer table; it is used only if its
    // end point still exists.
    std::int64_t index = n >= static_cast<std::int64_t>(m_segment) + 2 ? m_segment : 0;
    while (index > 0 && x < m_x[index])
        --index;
    while (index < n - 2 && x > m_x[index + 1])
        ++index;
    m_segment = static_cast<std::int32_t>(index);
    return static_cast<DWORD>(index);
}

void InterpolationTable::Prepare() const
{
    if (m_prepared || m_mode != Smooth)
        return;
    const DWORD n = m_x.GetCount();
    if (n < 2)
        return;

    SDoubleArray& m = m_chordSlopes;
    SDoubleArray& t = m_pointSlopes;
    m.Resize(n + 4);
    t.Resize(n);
    for (DWORD k = 0; k + 1 < n; ++k)
        m[k + 2] = (m_y[k + 1] - m_y[k]) / (m_x[k + 1] - m_x[k]);
    // The right end repeats the last chord, while the left end continues the change between the
    // first two. For (0, 0), (1, 2), (2, 3) the chords 2 and 1 give m = 4, 3, 2, 1, 1, 1, 1.
    m[n + 1] = m[n];
    m[n + 2] = m[n + 1];
    m[n + 3] = m[n + 2];  // not used by the slopes; kept defined
    if (n > 2)
    {
        m[1] = 2.0 * m[2] - m[3];
        m[0] = 2.0 * m[1] - m[2];
    }
    else
    {
        m[1] = m[2];
        m[0] = m[2];
    }
    for (DWORD k = 0; k < n; ++k)
    {
        // Each chord is weighted by the change of slope on the opposite side, so the tangent leans
        // to where the chords agree. In the example point 0 has w1 = w2 = 1 and gets (3 + 2) / 2 =
        // 2.5; point 1 has w1 = 0 and takes the right chord, 1. Two zero weights would give 0 / 0,
        // hence the plain mean.
        const double w1 = std::fabs(m[k + 3] - m[k + 2]);
        const double w2 = std::fabs(m[k + 1] - m[k]);
        if (w1 + w2 == 0.0)
            t[k] = (m[k + 1] + m[k + 2]) / 2.0;
        else
            t[k] = (w1 * m[k + 1] + w2 * m[k + 2]) / (w1 + w2);
    }
    m_prepared = 1;
}

InterpolationTable::SCubicPiece InterpolationTable::PieceAt(DWORD k) const
{
    return SCubicPiece{m_x[k + 1] - m_x[k], m_chordSlopes[k + 2], m_pointSlopes[k], m_pointSlopes[k + 1]};
}

double InterpolationTable::Evaluate(double x) const
{
    Prepare();
    const DWORD n = m_x.GetCount();
    if (n == 0)
        return 0.0;
    if (n == 1)
        return m_y[0];

    // Beyond the data the end segment's line goes on: the example gives 4 at x = 3, where the
    // smooth curve stays at 3.
    if (m_mode != Smooth)
    {
        const DWORD k = FindInterval(x);
        return m_y[k] + (m_y[k + 1] - m_y[k]) * (x - m_x[k]) / (m_x[k + 1] - m_x[k]);
    }

    if (x <= m_x[0])
        return m_y[0];
    if (x >= m_x[n - 1])
        return m_y[n - 1];
    const DWORD k = FindInterval(x);
    const auto [h, c, t0, t1] = PieceAt(k);
    const double d = x - m_x[k];
    // Meets both points with the slopes t0 and t1. In the example's first interval h = 1, c = 2,
    // t0 = 2.5, t1 = 1, so d = 0.5 gives 1.25 + 0 - 0.0625 = 1.1875.
    const double p = m_y[k] + t0 * d + (3.0 * c - 2.0 * t0 - t1) * d * d / h + (t0 + t1 - 2.0 * c) * d * d * d / (h * h);
    const double lower = std::min(m_y[k], m_y[k + 1]);
    const double upper = std::max(m_y[k], m_y[k + 1]);
    return std::min(std::max(p, lower), upper);
}

SDoubleArray InterpolationTable::EvaluateAll(const SDoubleArray& x) const
{
    SDoubleArray values(x.GetCount());
    for (DWORD i = 0; i < x.GetCount(); ++i)
        values[i] = Evaluate(x[i]);
    return values;
}

double InterpolationTable::Derivative(double x) const
{
    Prepare();
    const DWORD n = m_x.GetCount();
    if (n < 2)
        return 0.0;
    if (m_mode != Smooth)
    {
        const DWORD k = FindInterval(x);
        return (m_y[k + 1] - m_y[k]) / (m_x[k + 1] - m_x[k]);
    }
    if (x < m_x[0] || x > m_x[n - 1])
        return 0.0;
    const DWORD k = FindInterval(x);
    const SCubicPiece piece = PieceAt(k);
    const double d = x - m_x[k];
    // Slope of the cubic before the clipping in Evaluate. In the example's first interval B() = 0
    // and CC() = -1.5, so it falls from 2.5 to 1.
    return piece.t0 + piece.B() * d + piece.CC() * d * d;
}

double InterpolationTable::NextStationaryPoint(double x) const
{
    Prepare();
    const DWORD n = m_x.GetCount();
    if (n == 0)
        return 0.0;
    if (m_mode != Smooth || n < 2)
        return m_x[n - 1];

    if (x < m_x[0])
        x = m_x[0];
    for (DWORD k = FindInterval(x); k + 1 < n; ++k)
    {
        const SCubicPiece piece = PieceAt(k);
        const double t0 = piece.t0;
        const double b = piece.B();
        const double cc = piece.CC();
        const double disc = b * b - 4.0 * t0 * cc;
        if (disc < 0.0)
            continue;
        const double root = std::sqrt(disc);
        // Adding terms of equal sign avoids cancellation; the zeros of the slope are then at
        // distances q / cc and t0 / q. With t0 = 2, b = -3, cc = 1, q is 2 and the distances are 2
        // and 1.
        const double q = b > 0.0 ? -(b + root) / 2.0 : -(b - root) / 2.0;
        // A root that does not exist becomes x itself, which the strict candidate > x rejects; an
        // interval with zero slope throughout is passed over this way.
        const double first = cc != 0.0 ? m_x[k] + q / cc : x;
        const double second = q != 0.0 ? m_x[k] + t0 / q : x;
        const double smaller = std::min(first, second);
        const double larger = std::max(first, second);
        const auto acceptable = [&](double candidate) {
            // The interval is half-open, so a zero on a shared point counts as the start of the
            // next interval.
            return candidate > x && candidate >= m_x[k] && candidate < m_x[k + 1];
        };
        if (acceptable(smaller))
            return smaller;
        if (acceptable(larger))
            return larger;
    }
    return m_x[n - 1];
}

// ---------------------------------------------------------------------------
// Stored forms

void InterpolationTable::SetDefaults()
{
    m_x.Clear();
    m_y.Clear();
    m_segment = 0;
    Invalidate();
}

DWORD InterpolationTable::GetSize() const
{
    return 4 + m_x.GetSize() + m_y.GetSize();
}

WORD InterpolationTable::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU32(os, m_mode);
    m_x.WriteData(os);
    m_y.WriteData(os);
    return os.good() ? 1 : 0;
}

WORD InterpolationTable::ReadData(std::istream& is)
{
    // Reading into locals leaves the table as it was when a record is short or the counts differ.
    std::uint32_t mode = 0;
    SDoubleArray x;
    SDoubleArray y;
    // The array records check their counts before they take memory.
    if (!NBinaryIO::ReadU32(is, mode) || !x.ReadData(is) || !y.ReadData(is))
        return 0;
    if (x.GetCount() != y.GetCount())
    {
        is.setstate(std::ios::failbit);
        return 0;
    }
    m_mode = mode;
    m_segment = 0;
    // Stored points may be unsorted or hold equal x: they get the same
    // treatment as points given in memory.
    SetData(x, y);
    return is.good() ? 1 : 0;
}

void InterpolationTable::WriteText(std::ostream& os) const
{
    const std::streamsize precision = os.precision(std::numeric_limits<double>::max_digits10);
    os << m_mode << '\n' << m_x.GetCount() << '\n';
    for (DWORD i = 0; i < m_x.GetCount(); ++i)
        os << m_x[i] << ' ' << m_y[i] << '\n';
    os.precision(precision);
}

bool InterpolationTable::ReadText(std::istream& is)
{
    std::uint32_t mode = 0;
    long long count = 0;
    if (!(is >> mode >> count) || count < 0)
    {
        is.setstate(std::ios::failbit);
        return false;
    }
    // The points are collected as they are read, so a wrong count on a
    // short text does not claim memory for points that are not there.
    std::vector<double> xs;
    std::vector<double> ys;
    for (long long i = 0; i < count; ++i)
    {
        double x = 0.0;
        double y = 0.0;
        if (!(is >> x >> y))
            break;
        xs.push_back(x);
        ys.push_back(y);
    }
    m_mode = mode;
    m_segment = 0;
    SetData(static_cast<DWORD>(xs.size()), xs.data(), ys.data());
    // Compares the pairs read, not GetCount(), which merging may have made smaller.
    return static_cast<long long>(xs.size()) == count;
}

std::ostream& operator<<(std::ostream& os, const InterpolationTable& table)
{
    table.WriteText(os);
    return os;
}

std::istream& operator>>(std::istream& is, InterpolationTable& table)
{
    // The result is dropped because a bad header or pair leaves the stream in a failed state,
    // which the caller can test.
    table.ReadText(is);
    return is;
}
