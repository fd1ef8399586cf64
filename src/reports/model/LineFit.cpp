#include "reports/model/LineFit.h"

#include <cmath>
#include <utility>

#include "numerics/NumVectorOps.h"
#include "numerics/NumVectorWidth.h"

// The sums are taken about the means: the textbook form n·Σx² − (Σx)²
// cancels away most digits when the x values sit far from zero (pressures
// near 1e4 with a spread of 1, for instance). Each sum runs in eight
// partial sums of a fixed order (SEightSums below).

void CLineFit::Reset()
{
    m_dSlope = 0.0;
    m_dSlopeError = 0.0;
    m_dIntercept = 0.0;
    m_dInterceptError = 0.0;
    m_dCorrelation = 0.0;
    m_bValid = 0;
}

namespace {

// A sum over the points in eight partial sums: point i goes to sum i mod 8
// and the eight are added pairwise at the end (as NNumVector::Dot adds).
// The order is fixed, so a fit gives the same result on every processor and
// for a table and arrays of the same points; the eight chains run side by
// side, on vectors where the points are arrays.
struct SEightSums {
    double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    double Total() const { return NNumVector::SumOfEight(s); }
};

// Calls body(i, i mod 8) for the points in order.
template <class Body>
HALDEN_VECTOR_LOOP inline void ForEachInEights(std::size_t count, Body body)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (std::size_t k = 0; k < 8; ++k)
            body(i + k, k);
    for (std::size_t k = 0; i < count; ++i, ++k)
        body(i, k);
}

} // namespace

template <class Point>
HALDEN_VECTOR_LOOP inline WORD CLineFit::FitPoints(std::size_t count, Point point)
{
    Reset();
    if (count == 0)
        return 0;
    const double firstX = point(0).first;
    unsigned otherX = 0;
    SEightSums sx;
    SEightSums sy;
    ForEachInEights(count, [&](std::size_t i, std::size_t k) {
        const auto [x, y] = point(i);
        otherX |= x != firstX ? 1u : 0u;
        sx.s[k] = sx.s[k] + x;
        sy.s[k] = sy.s[k] + y;
    });
    if (otherX == 0)
        return 0;
    const double n = static_cast<double>(count);
    const double mx = sx.Total() / n;
    const double my = sy.Total() / n;
    SEightSums sxx;
    SEightSums syy;
    SEightSums sxy;
    ForEachInEights(count, [&](std::size_t i, std::size_t k) {
        const auto [x, y] = point(i);
        const double dx = x - mx;
        const double dy = y - my;
        sxx.s[k] = sxx.s[k] + dx * dx;
        syy.s[k] = syy.s[k] + dy * dy;
        sxy.s[k] = sxy.s[k] + dx * dy;
    });
    const double txx = sxx.Total();
    const double tyy = syy.Total();
    const double txy = sxy.Total();
    if (txx == 0.0)
        return 0;
    const double slope = txy / txx;
    m_dSlope = slope;
    m_dIntercept = my - slope * mx;
    m_dCorrelation = (txx > 0.0 && tyy > 0.0) ? txy / std::sqrt(txx * tyy) : 0.0;
    if (count > 2) {
        SEightSums squares;
        ForEachInEights(count, [&](std::size_t i, std::size_t k) {
            const auto [x, y] = point(i);
            const double e = (y - my) - slope * (x - mx);
            squares.s[k] = squares.s[k] + e * e;
        });
        const double s2 = squares.Total() / (n - 2.0);
        const double slopeVar = s2 / txx;
        m_dSlopeError = slopeVar > 0.0 ? std::sqrt(slopeVar) : 0.0;
        const double interceptVar = (1.0 / n + mx * mx / txx) * s2;
        m_dInterceptError = interceptVar > 0.0 ? std::sqrt(interceptVar) : 0.0;
    }
    m_bValid = 1;
    return 1;
}

WORD CLineFit::Fit(const std::vector<CZVPoint>& points)
{
    return FitPoints(points.size(), [&](std::size_t i) { return std::pair{points[i].x, points[i].y}; });
}

WORD CLineFit::Fit(const double* x, const double* y, std::size_t count)
{
    // The fit's sums on the widest vectors.
    WORD result = 0;
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        result = FitPoints(count, [x, y](std::size_t i) { return std::pair{x[i], y[i]}; });
    });
    return result;
}

WORD CLineFit::FitWeighted(const std::vector<CZVPoint>& points, const std::vector<double>& weights)
{
    if (!Fit(points))
        return m_bValid;
    if (weights.size() != points.size())
        return m_bValid;
    double w = 0.0;
    double swx = 0.0;
    double swy = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        w += weights[i];
        swx += weights[i] * points[i].x;
        swy += weights[i] * points[i].y;
    }
    if (w == 0.0)
        return 0;
    const double mx = swx / w;
    const double my = swy / w;
    double twxx = 0.0;
    double twxy = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = points[i].x - mx;
        twxx += weights[i] * dx * dx;
        twxy += weights[i] * dx * (points[i].y - my);
    }
    if (twxx == 0.0)
        return 0;
    m_dSlope = twxy / twxx;
    m_dIntercept = my - m_dSlope * mx;
    m_bValid = 1;
    return 1;
}
