#include "reports/model/PointInterpolator.h"

#include <algorithm>
#include <cmath>

bool CPointInterpolator::Build(const std::vector<CZVPoint>& points, std::size_t count, int xIndex)
{
    m_built = false;
    m_lastX = -308.0;
    m_lastSegment = 0;
    m_knots.clear();
    m_slopes.clear();
    m_derivs.clear();
    m_n = 0;
    m_inputCount = count;
    m_stride = count == 0 ? 1 : (count - 1) / kMaxInterpolationKnots + 1;
    if (count == 0 || points.size() < count)
        return false;

    const int xi = xIndex;
    const int yi = xIndex + 1;
    m_knots.reserve(std::min(count, kMaxInterpolationKnots) + 4);
    m_knots.emplace_back(0.0, 0.0);
    m_knots.emplace_back(points[0].GetCoord(xi), points[0].GetCoord(yi));
    std::size_t k = 1;
    for (std::size_t i = 1; i < count; i += m_stride) {
        const double px = points[i].GetCoord(xi);
        if (px > m_knots[k].x) {
            m_knots.emplace_back(px, points[i].GetCoord(yi));
            ++k;
            if (k >= kMaxInterpolationKnots - 1)
                break;
        }
    }
    if (k == 1) {
        // A single usable point: its value holds everywhere.
        m_n = 1;
        m_built = true;
        return true;
    }

    // Two knots continue the line through the last two knots.
    const double dx = X(k) - X(k - 1);
    const double s = (Y(k) - Y(k - 1)) / dx;
    for (int j = 1; j <= 2; ++j) {
        const double nx = X(k) + j * dx;
        m_knots.emplace_back(nx, Y(k - 1) + s * (nx - X(k - 1)));
    }
    const std::size_t n = k + 2;
    m_n = n;
    m_knots[0] = CZVPoint(2.0 * X(1) - X(2), 0.0);

    // Slope q + 2 belongs to the segment from knot q to knot q + 1.
    m_slopes.assign(n + 4, 0.0);
    for (std::size_t q = 1; q <= n - 1; ++q)
        m_slopes[q + 2] = (Y(q + 1) - Y(q)) / (X(q + 1) - X(q));
    m_slopes[n + 2] = 2.0 * m_slopes[n + 1] - m_slopes[n];
    m_slopes[n + 3] = 2.0 * m_slopes[n + 2] - m_slopes[n + 1];
    m_slopes[2] = 2.0 * m_slopes[3] - m_slopes[4];
    m_slopes[1] = 2.0 * m_slopes[2] - m_slopes[3];
    m_slopes[0] = 0.0;

    m_derivs.assign(n + 1, 0.0);
    for (std::size_t q = 1; q <= n; ++q) {
        const double w1 = std::fabs(Slope(q + 3) - Slope(q + 2));
        const double w2 = std::fabs(Slope(q + 1) - Slope(q));
        m_derivs[q] = (w1 + w2 == 0.0) ? (Slope(q + 1) + Slope(q + 2)) / 2.0
                                       : (w1 * Slope(q + 1) + w2 * Slope(q + 2)) / (w1 + w2);
    }
    m_built = true;
    return true;
}

double CPointInterpolator::Evaluate(double x)
{
    if (!m_built)
        return 0.0;
    const std::size_t n = m_n;
    if (n <= 3)
        return Y(1);
    if (x < X(1))
        return Y(1);
    if (x > X(n - 2))
        return Y(n - 2);

    // Walk from the segment of the previous call: x(r - 1) <= x < x(r).
    std::size_t r = std::clamp<std::size_t>(m_lastSegment, 2, n - 1);
    if (x >= m_lastX) {
        while (r < n - 1 && x >= X(r))
            ++r;
    } else {
        while (r > 2 && x < X(r - 1))
            --r;
    }
    // A first call or a segment left behind by a jump in the other
    // direction: finish the walk both ways.
    while (r > 2 && x < X(r - 1))
        --r;
    while (r < n - 1 && x >= X(r))
        ++r;

    const double h = X(r) - X(r - 1);
    const double d = x - X(r - 1);
    const double m = Slope(r + 1);
    const double t0 = Deriv(r - 1);
    const double t1 = Deriv(r);
    const double y0 = Y(r - 1);
    const double y1 = Y(r);
    double y = y0 + t0 * d + (3.0 * m - 2.0 * t0 - t1) * d * d / h + (t0 + t1 - 2.0 * m) * d * d * d / (h * h);
    y = std::clamp(y, std::min(y0, y1), std::max(y0, y1));
    m_lastX = x;
    m_lastSegment = r;
    return y;
}

std::size_t CPointInterpolator::GetKnotCount() const
{
    if (!m_built)
        return 0;
    return m_n <= 3 ? 1 : m_n - 2;
}

CZVPoint CPointInterpolator::GetKnot(std::size_t i) const
{
    return i < GetKnotCount() ? m_knots[i + 1] : CZVPoint();
}

double CPointInterpolator::GetDerivative(std::size_t i) const
{
    return i < GetKnotCount() ? Deriv(i + 1) : 0.0;
}
