/*
 * Gathers weighted moments in one pass and derives the statistics on request. The adding methods
 * end in AddWeighted, which feeds a compensated sum of the raw values, read by Mean, and power
 * sums of deviations from a fixed shift, read by Variance, Skewness and Kurtosis. Merge moves
 * another accumulator's power sums to this shift before adding them.
 */
#include "numerics/Stats1D.h"

#include "numerics/DoubleArray.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A variance no larger than this many units of rounding of the mean square
// (or of the square of the mean) is the rounding noise of equal values.
constexpr double kRoundingUnits = 8.0 * DBL_EPSILON;

} // namespace

void Stats1D::Reset()
{
    m_n = 0.0;
    m_sum = 0.0;
    m_sumError = 0.0;
    m_bShifted = false;
    m_shift = 0.0;
    m_sx = 0.0;
    m_sx2 = 0.0;
    m_sx3 = 0.0;
    m_sx4 = 0.0;
    m_min = DBL_MAX;
    m_max = -DBL_MAX;
}

void Stats1D::ShiftTo(double x)
{
    if (!m_bShifted) {
        m_bShifted = true;
        m_shift = x;
    }
}

void Stats1D::AddToSum(double v)
{
    const double t = m_sum + v;
    // The operand of smaller magnitude loses digits in t, and the branch recovers its lost part.
    // With m_sum 1e16 and v 1, t is 1e16 again and the 1 goes to m_sumError.
    if (std::fabs(m_sum) >= std::fabs(v))
        m_sumError += (m_sum - t) + v;
    else
        m_sumError += (v - t) + m_sum;
    m_sum = t;
}

void Stats1D::Add(double x)
{
    AddWeighted(x, 1.0);
}

void Stats1D::Add(const double* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        Add(values[i]);
}

void Stats1D::Add(const float* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        Add(static_cast<double>(values[i]));
}

void Stats1D::Add(const SDoubleArray& values)
{
    for (std::size_t i = 0; i < values.GetCount(); ++i)
        Add(values[i]);
}

void Stats1D::AddWeighted(double x, double w)
{
    // The shift must be set before d is taken; the first value then has d = 0. Adding 10 and 12
    // gives shift 10, m_sx 2 and m_sx2 4.
    ShiftTo(x);
    const double d = x - m_shift;
    const double d2 = d * d;
    m_n += w;
    AddToSum(w * x);
    m_sx += w * d;
    m_sx2 += w * d2;
    m_sx3 += w * d2 * d;
    m_sx4 += w * d2 * d2;
    if (x < m_min)
        m_min = x;
    if (x > m_max)
        m_max = x;
}

void Stats1D::AddWeighted(const double* values, const double* weights, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        AddWeighted(values[i], weights[i]);
}

void Stats1D::AddWeighted(const float* values, const float* weights, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        AddWeighted(static_cast<double>(values[i]), static_cast<double>(weights[i]));
}

void Stats1D::Merge(const Stats1D& other)
{
    if (other.m_bShifted) {
        // An accumulator without values takes over the other's shift, so delta is 0 and the power
        // sums arrive unchanged.
        ShiftTo(other.m_shift);
        AddToSum(other.m_sum);
        m_sumError += other.m_sumError;
        // The other's sums moved to this shift: with e = d + delta,
        // Σe^k expands binomially in the other's sums.
        const double delta = other.m_shift - m_shift;
        const double delta2 = delta * delta;
        const double n = other.m_n;
        const double s1 = other.m_sx;
        const double s2 = other.m_sx2;
        const double s3 = other.m_sx3;
        const double s4 = other.m_sx4;
        // Values 10 and 12 held about shift 10 (n 2, s1 2, s2 4) and moved to shift 7 give delta
        // 3: m_sx grows by 2 + 6 = 8 and m_sx2 by 4 + 12 + 18 = 34, which is 3² + 5².
        m_n += n;
        m_sx += s1 + n * delta;
        m_sx2 += s2 + 2.0 * delta * s1 + n * delta2;
        m_sx3 += s3 + 3.0 * delta * s2 + 3.0 * delta2 * s1 + n * delta2 * delta;
        m_sx4 += s4 + 4.0 * delta * s3 + 6.0 * delta2 * s2 + 4.0 * delta2 * delta * s1 + n * delta2 * delta2;
    }
    if (other.m_min < m_min)
        m_min = other.m_min;
    if (other.m_max > m_max)
        m_max = other.m_max;
}

double Stats1D::Mean() const
{
    return m_n > 0.0 ? (m_sum + m_sumError) / m_n : 0.0;
}

double Stats1D::Variance() const
{
    if (m_n <= 0.0)
        return 0.0;
    const double md = MeanDeviation();
    const double meanSquare = m_sx2 / m_n;
    const double variance = meanSquare - md * md;
    const double mean = Mean();
    // The first test catches noise left by subtracting nearly equal squares, the second a spread
    // too small for the digits of the mean: a standard deviation of about 1.35e-12 at mean 760.
    // Negative remainders become 0 too.
    if (variance <= kRoundingUnits * meanSquare || variance <= kRoundingUnits * kRoundingUnits * mean * mean)
        return 0.0;
    return variance;
}

double Stats1D::StdDev() const
{
    return std::sqrt(std::max(0.0, Variance()));
}

double Stats1D::SampleVariance() const
{
    if (m_n < 2.0)
        return 0.0;
    return Variance() * m_n / (m_n - 1.0);
}

double Stats1D::SampleStdDev() const
{
    return std::sqrt(std::max(0.0, SampleVariance()));
}

double Stats1D::CoefficientOfVariation() const
{
    const double mean = Mean();
    return mean > 0.0 ? StdDev() / mean : 0.0;
}

double Stats1D::Skewness() const
{
    const double variance = Variance();
    if (m_n <= 0.0 || variance <= 0.0)
        return 0.0;
    const double md = MeanDeviation();
    const double central3 = m_sx3 / m_n - 3.0 * md * (m_sx2 / m_n) + 2.0 * md * md * md;
    return central3 / (variance * std::sqrt(variance));
}

double Stats1D::Kurtosis() const
{
    const double variance = Variance();
    if (m_n <= 0.0 || variance <= 0.0)
        return 0.0;
    const double md = MeanDeviation();
    const double md2 = md * md;
    // For 10 and 12, md is 1 and the means of d², d³ and d⁴ are 2, 4 and 8: 8 - 16 + 12 - 3 = 1,
    // an excess kurtosis of -2.
    const double central4 =
        m_sx4 / m_n - 4.0 * md * (m_sx3 / m_n) + 6.0 * md2 * (m_sx2 / m_n) - 3.0 * md2 * md2;
    return central4 / (variance * variance) - 3.0;
}

bool Stats1D::operator==(const Stats1D& other) const
{
    // Compares the stored state, not the statistics: 10 then 12 differs from 12 then 10, because
    // the shifts are 10 and 12.
    return m_n == other.m_n && m_sum == other.m_sum && m_sumError == other.m_sumError && m_bShifted == other.m_bShifted && m_shift == other.m_shift && m_sx == other.m_sx &&
           m_sx2 == other.m_sx2 && m_sx3 == other.m_sx3 && m_sx4 == other.m_sx4 && m_min == other.m_min &&
           m_max == other.m_max;
}
