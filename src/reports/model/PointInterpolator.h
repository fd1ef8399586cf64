#pragma once
// CPointInterpolator: a smooth curve through a point table, with Akima's
// derivatives at the knots and a cubic between them that never leaves the
// range of its two end values. Built once per calculation, then evaluated
// many times; rising abscissas find their segment in a step or two.
//
// Two services work through it on a whole point table:
//   SmoothLowPressure  replaces the pressures of an isotherm's low-pressure
//                      points by a smoothed curve (a power law at the very
//                      bottom, an 11-point moving average above);
//   Derivative         replaces the y of a cumulative curve by dy/dx or
//                      dy/d(log10 x), read from a smoothed 200-sample curve.
// Each call starts from Clear and leaves nothing behind that a later call
// depends on.
#include <cstddef>
#include <vector>

#include "reports/model/ZVPoint.h"

// The most knots any interpolator takes from its input.
inline constexpr std::size_t kMaxInterpolationKnots = 2500;

class CPointInterpolator {
public:
    // ---- constants of the smoothing ----
    // Points up to this relative pressure are low-pressure points.
    static constexpr double kLowPressureBound = 0.1;
    // The scan stops at the first quantity above this share of the quantity
    // of the last low-pressure point.
    static constexpr double kQuantityFraction = 0.9;
    // Smallest pressure (mmHg) the smoothing works with.
    static constexpr double kPressureFloor = 0.00005;
    static constexpr std::size_t kMaxResampled = 1000;
    static constexpr std::size_t kMinResampled = 11;
    // The power law is fitted below this share of the last quantity.
    static constexpr double kPowerLawRegion = 0.2;
    static constexpr double kOffsetStep = 0.0001;
    static constexpr double kOffsetBound = 0.1;
    // A power law is used only above this correlation coefficient.
    static constexpr double kMinCorrelation = 0.2;
    // The moving-average weights: symmetric, summing to 0.9999996.
    static constexpr double kSmoothingWeights[11] = {2.9918e-3, 2.0005e-2, 6.1858e-2, 1.2503e-1,
                                                     1.8509e-1, 2.1005e-1, 1.8509e-1, 1.2503e-1,
                                                     6.1858e-2, 2.0005e-2, 2.9918e-3};
    // ---- constants of the derivative ----
    static constexpr std::size_t kDerivativeSamples = 200;
    // log10 x stands in as this value for x <= 0.
    static constexpr double kLogOfNonPositive = 1e-9;

    CPointInterpolator() = default;

    // Back to the constructed state: no knots, nothing built.
    void Clear();

    // Builds from the first `count` points of `points`, with coordinate
    // `xIndex` (modulo 2) as the abscissa and the other one as the value.
    // Points whose abscissa does not rise past the last knot are skipped.
    // A longer table than the knots can hold is thinned evenly (every
    // GetStride-th point), its last point kept, so the curve spans it all.
    // False when the table holds fewer than `count` points or count is 0.
    bool Build(const std::vector<CZVPoint>& points, std::size_t count, int xIndex);

    // The interpolated value at x; 0 when not built, the end values outside
    // the knots.
    double Evaluate(double x);

    // Replaces the pressures (x, mmHg) of the low-pressure points of an
    // isotherm (y = quantity adsorbed, rising) by smoothed values; p0 is the
    // saturation pressure. 1 when pressures were replaced; 0 when the table
    // has too few usable low-pressure points (fewer than 5 points, a
    // quantity <= 0 among them, or fewer than 6 accepted). Only x values
    // change. When the smallest accepted pressure is <= 0, every pressure of
    // the table is first shifted up so that it becomes kPressureFloor; that
    // shift stays even when 0 is returned (callers then drop the table).
    WORD SmoothLowPressure(double p0, std::vector<CZVPoint>& points);

    // Replaces every y by dy/dx, or dy/d(log10 x) with bPerDecade, from a
    // smoothed 200-sample curve over log10 x. With bAscending the table is
    // ordered by rising x; without, by falling x, and the result is negated.
    // A table with fewer than two distinct x values gets y = 0 throughout.
    // Always 1.
    WORD Derivative(std::vector<CZVPoint>& points, WORD bAscending, WORD bPerDecade);

    // Steps of SmoothLowPressure on the resampled table (x pressure, y
    // quantity, quantities rising):
    // fits p = c + 10^b * q^a over the points below kPowerLawRegion of the
    // last quantity, trying offsets c below dMinPressure, and on success
    // (correlation above kMinCorrelation) replaces their pressures; 1 then.
    WORD FitLowPressurePowerLaw(std::vector<CZVPoint>& resampled, double dMinPressure);
    // The 11-point weighted moving average of the pressures, the ends
    // continued by odd reflection (a table of fewer than six points reflects
    // the points it has); with bFitted the first five points keep their
    // power-law pressures.
    void SmoothPressures(std::vector<CZVPoint>& resampled, WORD bFitted);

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
