/*
 * Runs a piecewise cubic with Akima-style knot slopes through a point table and uses it to smooth
 * the low-pressure part of a table and to take a smoothed derivative against log10 x. Build
 * prepares knots, segment slopes and knot derivatives; Evaluate then reads them and remembers its
 * last segment, so it changes the object. SmoothLowPressure and Derivative each build twice, first
 * over the input and then over their evenly spaced samples, to get back to the caller's abscissas.
 * A curve built earlier in the same object is lost once they do so.
 */
#include "reports/model/PointInterpolator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "reports/model/LineFit.h"

void CPointInterpolator::Clear()
{
    *this = CPointInterpolator();
}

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
    // Up to kMaxInterpolationKnots points the stride is 1 and no point is skipped; one point more
    // makes it 2. The test for 0 keeps the unsigned count - 1 from wrapping.
    m_stride = count == 0 ? 1 : (count - 1) / kMaxInterpolationKnots + 1;
    if (count == 0 || points.size() < count)
        return false;

    const int xi = xIndex;
    const int yi = xIndex + 1;
    m_knots.reserve(std::min(count, kMaxInterpolationKnots) + 4);
    m_knots.emplace_back(0.0, 0.0);
    m_knots.emplace_back(points[0].GetCoord(xi), points[0].GetCoord(yi));
    std::size_t k = 1;
    std::size_t visited = 0;
    for (std::size_t i = 1; i < count; i += m_stride) {
        visited = i;
        const double px = points[i].GetCoord(xi);
        // A point whose x does not exceed the last knot's is dropped, so of several points with
        // equal x the first wins. Knots therefore rise strictly, and the divisions by x
        // differences below cannot meet a zero.
        if (px > m_knots[k].x) {
            m_knots.emplace_back(px, points[i].GetCoord(yi));
            ++k;
            if (k >= kMaxInterpolationKnots - 1)
                break;
        }
    }
    // A thinned table keeps its last point, so that the curve spans the
    // whole input (in place of the last knot taken when the knots are full).
    if (visited != count - 1) {
        const double px = points[count - 1].GetCoord(xi);
        if (px > m_knots[k].x) {
            if (k >= kMaxInterpolationKnots - 1) {
                m_knots[k] = CZVPoint(px, points[count - 1].GetCoord(yi));
            } else {
                m_knots.emplace_back(px, points[count - 1].GetCoord(yi));
                ++k;
            }
        }
    }
    if (k == 1) {
        // A single usable point: its value holds everywhere.
        m_n = 1;
        // No slopes or derivatives exist in this state; Evaluate returns the value of knot 1
        // before it would need them.
        m_built = true;
        return true;
    }

    // Two knots continue the line through the last two knots.
    const double dx = X(k) - X(k - 1);
    const double s = (Y(k) - Y(k - 1)) / dx;
    // Last knots (2, 10) and (3, 14) give dx 1 and s 4, so (4, 18) and (5, 22) are added. From
    // here on n counts these two, which makes n at least 4 and n - 2 the last knot taken from the
    // input.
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
    // The slopes are continued linearly past both ends, because the derivative at a knot needs two
    // segments on either side. Slopes that start 3, 5 get 1 and then -1 in front of them.
    m_slopes[n + 2] = 2.0 * m_slopes[n + 1] - m_slopes[n];
    m_slopes[n + 3] = 2.0 * m_slopes[n + 2] - m_slopes[n + 1];
    m_slopes[2] = 2.0 * m_slopes[3] - m_slopes[4];
    m_slopes[1] = 2.0 * m_slopes[2] - m_slopes[3];
    m_slopes[0] = 0.0;

    m_derivs.assign(n + 1, 0.0);
    for (std::size_t q = 1; q <= n; ++q) {
        // Each neighbouring slope is weighted by how much the slopes change on the opposite side,
        // so the knot follows its straighter side. For slopes 1, 1, 3, 4 around a knot, w1 is 1
        // and w2 is 0, and the derivative is 1, not the mean 2. With both weights 0 the mean
        // avoids a division by zero.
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
    // Outside the input's range the curve stays at its end values. The two added knots shape the
    // slopes near the right end but are not evaluated beyond n - 2.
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
    // The cubic may overshoot between two knots; the clamp keeps it within their values, so two
    // knots of equal y give a flat piece whatever their derivatives are.
    y = std::clamp(y, std::min(y0, y1), std::max(y0, y1));
    m_lastX = x;
    m_lastSegment = r;
    return y;
}

std::size_t CPointInterpolator::GetKnotCount() const
{
    if (!m_built)
        return 0;
    // Leaves out the two knots Build added. GetKnot and GetDerivative take indexes from 0, while
    // the stored knots count from 1.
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

// ---- low-pressure smoothing ------------------------------------------------------

WORD CPointInterpolator::SmoothLowPressure(double p0, std::vector<CZVPoint>& points)
{
    const std::size_t n = points.size();
    if (n < 5)
        return 0;
    std::size_t m = 0;
    while (m < n && !(points[m].x / p0 > kLowPressureBound))
        ++m;
    // With no low-pressure point at all the reference is the table's
    // default point (0, 0).
    const double qref = m > 0 ? points[m - 1].y : 0.0;
    // The part to smooth is found in two steps: m counts the leading points up to the pressure
    // bound, and k then stops at the first of them whose quantity exceeds a fraction of the last
    // one's.
    const double qlim = kQuantityFraction * qref;

    double pmin = points[0].x;
    std::size_t k = 0;
    for (; k < m; ++k) {
        // Quantities are passed to log10 in the power-law fit, so a zero or negative one ends the
        // work before a point has been changed.
        if (points[k].y <= 0.0)
            return 0;
        if (points[k].y > qlim)
            break;
        if (points[k].x < pmin)
            pmin = points[k].x;
    }

    if (pmin <= 0.0) {
        const double shift = kPressureFloor - pmin;
        for (CZVPoint& p : points)
            p.x += shift;
    }

    const std::size_t count = std::min(2 * k, kMaxResampled);
    if (count < kMinResampled)
        return 0;
    const double step = (points[k - 1].y - points[0].y) / static_cast<double>(count - 1);

    // Pressure as a function of quantity.
    Clear();
    Build(points, k, 1);
    std::vector<CZVPoint> resampled(count);
    // Starts one step early because the loop adds the step first; the samples then run evenly from
    // the first quantity to that of point k - 1.
    double q = points[0].y - step;
    for (CZVPoint& r : resampled) {
        q += step;
        r = CZVPoint(Evaluate(q), q);
    }

    const WORD fitted = FitLowPressurePowerLaw(resampled, pmin);
    SmoothPressures(resampled, fitted);

    Build(resampled, resampled.size(), 1);
    // Reading the smoothed curve at the original quantities changes the pressures of the first k
    // points and leaves their quantities as they were.
    for (std::size_t i = 0; i < k; ++i)
        points[i].x = Evaluate(points[i].y);
    return 1;
}

WORD CPointInterpolator::FitLowPressurePowerLaw(std::vector<CZVPoint>& resampled, double dMinPressure)
{
    const std::size_t n = resampled.size();
    std::size_t q = 0;
    if (n > 0) {
        const double limit = kPowerLawRegion * resampled[n - 1].y;
        while (q < n && !(resampled[q].y > limit))
            ++q;
    }
    if (q < 5)
        return 0;

    // log10 quantity against log10 (pressure - offset), weighted by the
    // squared pressure.
    std::vector<CZVPoint> logs(q);
    std::vector<double> weights(q);
    for (std::size_t i = 0; i < q; ++i) {
        logs[i].x = std::log10(resampled[i].y);
        weights[i] = resampled[i].x * resampled[i].x;
    }

    double bestR = 0.0;
    double bestOffset = 0.0;
    double bestSlope = 0.0;
    double bestIntercept = 0.0;
    CLineFit fit;
    // For pressure = c + 10^b · quantity^a, the logarithm of pressure - c is linear in the
    // logarithm of quantity, but c is unknown. The loop tries offsets in steps of kOffsetStep from
    // below zero upwards and stops before c reaches the smallest pressure, where the logarithm
    // would have no positive argument.
    double c = -(kOffsetBound - kOffsetStep);
    do {
        for (std::size_t i = 0; i < q; ++i)
            logs[i].y = std::log10(resampled[i].x - c);
        // The correlation is the unweighted fit's, the line the weighted one.
        (void)fit.FitWeighted(logs, weights);
        const double r = fit.m_dCorrelation;
        const double a = fit.m_dSlope;
        const double b = fit.m_dIntercept;
        // A candidate must correlate better than the best so far, rise with quantity, and still
        // give at least kPressureFloor at the first sample. As bestR starts at 0, offsets with no
        // positive correlation are passed over.
        if (r > bestR && a > 0.0 && std::pow(10.0, a * logs[0].x + b) + c >= kPressureFloor) {
            bestR = r;
            bestOffset = c;
            bestSlope = a;
            bestIntercept = b;
        }
        c += kOffsetStep;
    } while (std::fabs(c) < kOffsetBound && dMinPressure - c > 0.0);

    if (!(bestR > kMinCorrelation))
        return 0;
    // The accepted law replaces the sampled pressures: slope 2, intercept 1 and offset 0 turn
    // quantity 10 into 10^(2 · 1 + 1) = 1000. Samples from q on keep their pressures until
    // SmoothPressures.
    for (std::size_t i = 0; i < q; ++i)
        resampled[i].x = std::pow(10.0, bestSlope * logs[i].x + bestIntercept) + bestOffset;
    return 1;
}

void CPointInterpolator::SmoothPressures(std::vector<CZVPoint>& resampled, WORD bFitted)
{
    constexpr std::size_t half = 5;
    const std::size_t n = resampled.size();
    if (n == 0)
        return;
    // x(-5) .. x(n + 4) at positions 0 .. n + 9, the ends reflected oddly;
    // every value is taken before any point changes.
    std::vector<double> ext(n + 2 * half);
    for (std::size_t i = 0; i < n; ++i)
        ext[half + i] = resampled[i].x;
    const double first = resampled[0].x;
    const double last = resampled[n - 1].x;
    for (std::size_t j = 1; j <= half; ++j) {
        // Odd reflection carries the trend past the end: with a first value of 10 and a second of
        // 12, the value before the first is 8. The min keeps the index inside a table of fewer
        // than six points.
        ext[half - j] = 2.0 * first - resampled[std::min(j, n - 1)].x;
        ext[half + n - 1 + j] = 2.0 * last - resampled[n - 1 - std::min(j, n - 1)].x;
    }
    // ext[i + half] is point i itself, so the window reaches five points to either side. After a
    // successful fit the first five points lie on the power law, which needs at least five
    // samples, and are left there.
    for (std::size_t i = bFitted ? half : 0; i < n; ++i) {
        double sum = 0.0;
        for (std::size_t r = 0; r <= 2 * half; ++r)
            sum += kSmoothingWeights[r] * ext[i + r];
        resampled[i].x = sum;
    }
}

// ---- smoothed derivative ---------------------------------------------------------

WORD CPointInterpolator::Derivative(std::vector<CZVPoint>& points, WORD bAscending, WORD bPerDecade)
{
    const std::size_t n = points.size();
    if (n == 0)
        return 1;
    auto logOf = [](double x) { return x > 0.0 ? std::log10(x) : kLogOfNonPositive; };

    // (log10 x, y) by rising x.
    std::vector<CZVPoint> logs(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CZVPoint& p = points[bAscending ? i : n - 1 - i];
        logs[i] = CZVPoint(logOf(p.x), p.y);
    }
    constexpr std::size_t samples = kDerivativeSamples;
    const double h = (logs[n - 1].x - logs[0].x) / static_cast<double>(samples - 1);
    if (h == 0.0) {
        // One distinct abscissa: no slope can be read.
        for (CZVPoint& p : points)
            p.y = 0.0;
        return 1;
    }

    Clear();
    Build(logs, n, 0);
    // Y(-4) .. Y(203) at positions 0 .. 207, the ends reflected oddly.
    constexpr std::size_t reach = 4;
    std::vector<double> u(samples);
    std::vector<double> ext(samples + 2 * reach);
    double uk = logs[0].x - h;
    for (std::size_t k = 0; k < samples; ++k) {
        uk += h;
        u[k] = uk;
        ext[reach + k] = Evaluate(uk);
    }
    for (std::size_t j = 1; j <= reach; ++j) {
        ext[reach - j] = 2.0 * ext[reach] - ext[reach + j];
        ext[reach + samples - 1 + j] = 2.0 * ext[reach + samples - 1] - ext[reach + samples - 1 - j];
    }

    std::vector<CZVPoint> slopes(samples);
    for (std::size_t k = 0; k < samples; ++k) {
        const double* y = &ext[reach + k];
        double d = 0.0;
        // This is the least-squares slope over nine samples, in y per sample; 60 is twice 1 + 4 +
        // 9 + 16. For y rising by 2 per sample the terms are 4 · j · j, their sum is 120, and the
        // slope is 2.
        for (std::size_t j = reach; j >= 1; --j)
            d += static_cast<double>(j) * (y[j] - y[-static_cast<std::ptrdiff_t>(j)]);
        d /= 60.0;
        // Dividing by h gives the slope per decade. The slope against x itself also needs division
        // by x · ln 10, with x recovered from its logarithm as 10^u.
        d = bPerDecade ? d / h : d / (std::pow(10.0, u[k]) * std::log(10.0) * h);
        slopes[k] = CZVPoint(u[k], d);
    }

    Build(slopes, samples, 0);
    for (CZVPoint& p : points) {
        const double d = Evaluate(logOf(p.x));
        // The slopes were taken by rising x, so a table stored by falling x gets the opposite
        // sign. For x 100, 10 with y 0, 5 the slope per decade is -5 and the stored value is 5.
        p.y = bAscending ? d : -d;
    }
    return 1;
}
