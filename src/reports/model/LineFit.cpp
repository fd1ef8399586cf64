#include "reports/model/LineFit.h"

#include <cmath>
#include <utility>

// The sums are taken about the means: the textbook form n·Σx² − (Σx)²
// cancels away most digits when the x values sit far from zero (pressures
// near 1e4 with a spread of 1, for instance).

void CLineFit::Reset()
{
    m_dSlope = 0.0;
    m_dSlopeError = 0.0;
    m_dIntercept = 0.0;
    m_dInterceptError = 0.0;
    m_dCorrelation = 0.0;
    m_bValid = 0;
}

template <class Point>
WORD CLineFit::FitPoints(std::size_t count, Point point)
{
    Reset();
    if (count == 0)
        return 0;
    const double firstX = point(0).first;
    bool allSameX = true;
    double sx = 0.0;
    double sy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [x, y] = point(i);
        allSameX = allSameX && x == firstX;
        sx += x;
        sy += y;
    }
    if (allSameX)
        return 0;
    const double n = static_cast<double>(count);
    const double mx = sx / n;
    const double my = sy / n;
    double txx = 0.0;
    double tyy = 0.0;
    double txy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [x, y] = point(i);
        const double dx = x - mx;
        const double dy = y - my;
        txx += dx * dx;
        tyy += dy * dy;
        txy += dx * dy;
    }
    if (txx == 0.0)
        return 0;
    m_dSlope = txy / txx;
    m_dIntercept = my - m_dSlope * mx;
    m_dCorrelation = (txx > 0.0 && tyy > 0.0) ? txy / std::sqrt(txx * tyy) : 0.0;
    if (count > 2) {
        double sse = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto [x, y] = point(i);
            const double e = (y - my) - m_dSlope * (x - mx);
            sse += e * e;
        }
        const double s2 = sse / (n - 2.0);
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
    return FitPoints(count, [&](std::size_t i) { return std::pair{x[i], y[i]}; });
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
