#pragma once
// CPointInterpolator: a smooth curve through a point table, with Akima's
// derivatives at the knots and a cubic between them that never leaves the
// range of its two end values. Built once per calculation, then evaluated
// many times; rising abscissas find their segment in a step or two.
#include <cstddef>
#include <vector>

#include "reports/model/ZVPoint.h"

// The most knots any interpolator takes from its input.
inline constexpr std::size_t kMaxInterpolationKnots = 2500;

class CPointInterpolator {
public:
    CPointInterpolator() = default;

    // Builds from the first `count` points of `points`, with coordinate
    // `xIndex` (modulo 2) as the abscissa and the other one as the value.
    // Points whose abscissa does not rise past the last knot are skipped.
    // False when the table holds fewer than `count` points or count is 0.
    bool Build(const std::vector<CZVPoint>& points, std::size_t count, int xIndex);

    // The interpolated value at x; 0 when not built, the end values outside
    // the knots.
    double Evaluate(double x);

    bool IsBuilt() const { return m_built; }
    std::size_t GetStride() const { return m_stride; }
    // The knots taken from the input, without the helper knots.
    std::size_t GetKnotCount() const;
    // Input knot i (0-based) and the derivative there.
    CZVPoint GetKnot(std::size_t i) const;
    double GetDerivative(std::size_t i) const;

private:
    double X(std::size_t i) const { return i < m_knots.size() ? m_knots[i].x : 0.0; }
    double Y(std::size_t i) const { return i < m_knots.size() ? m_knots[i].y : 0.0; }
    double Slope(std::size_t i) const { return i < m_slopes.size() ? m_slopes[i] : 0.0; }
    double Deriv(std::size_t i) const { return i < m_derivs.size() ? m_derivs[i] : 0.0; }

    bool m_built = false;
    double m_lastX = -308.0;
    std::size_t m_lastSegment = 0;
    // Knot 0 is a helper before the first input knot; knots 1 .. n - 2 come
    // from the input and n - 1, n continue the last segment's line.
    std::vector<CZVPoint> m_knots;
    std::size_t m_n = 0;
    std::vector<double> m_slopes;
    std::vector<double> m_derivs;
    std::size_t m_inputCount = 0;
    std::size_t m_stride = 1;
};
