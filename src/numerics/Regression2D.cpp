/*
 * Fits a straight line from six running sums, so points can be added, merged or rescaled without
 * being kept. Add, AddWeighted and Merge feed the sums, measured from the first point; the getters
 * derive their results from them on each call and store nothing. Ordinary fits use the centred
 * forms Determinant and DeterminantY, which do not depend on the shift, while fits through the
 * origin first rebuild the raw sums. Where a result is undefined, as with no points or equal x
 * values, the getters return 0.
 */
#include "numerics/Regression2D.h"

#include <algorithm>
#include <cmath>

Regression2D::Regression2D(const double* x, const double* y, std::size_t count, std::uint32_t mode)
{
    Reset(mode);
    for (std::size_t i = 0; i < count; ++i)
        Add(x[i], y[i]);
}

Regression2D::Regression2D(const float* x, const float* y, std::size_t count, std::uint32_t mode)
{
    Reset(mode);
    for (std::size_t i = 0; i < count; ++i)
        Add(x[i], y[i]);
}

Regression2D::Regression2D(const double* x, const double* y, const double* v, std::size_t count, std::uint32_t mode)
{
    Reset(mode);
    for (std::size_t i = 0; i < count; ++i)
        AddWeighted(x[i], y[i], v[i]);
}

Regression2D::Regression2D(const float* x, const float* y, const float* v, std::size_t count, std::uint32_t mode)
{
    Reset(mode);
    for (std::size_t i = 0; i < count; ++i)
        AddWeighted(x[i], y[i], v[i]);
}

void Regression2D::Reset(std::uint32_t mode)
{
    // A mode other than 1 is taken as an ordinary fit.
    m_mode = mode == ThroughOrigin ? ThroughOrigin : Ordinary;
    m_bShifted = false;
    m_x0 = 0.0;
    m_y0 = 0.0;
    m_count = 0;
    m_s = 0.0;
    m_sx = 0.0;
    m_sxx = 0.0;
    m_sy = 0.0;
    m_syy = 0.0;
    m_sxy = 0.0;
}

// Only the first call after Reset has an effect. The shift must then stay fixed, because the sums
// already gathered are measured from it.
void Regression2D::ShiftTo(double x, double y)
{
    if (!m_bShifted) {
        m_bShifted = true;
        m_x0 = x;
        m_y0 = y;
    }
}

void Regression2D::Add(double x, double y)
{
    ShiftTo(x, y);
    const double dx = x - m_x0;
    const double dy = y - m_y0;
    ++m_count;
    m_s += 1.0;
    m_sx += dx;
    m_sxx += dx * dx;
    m_sy += dy;
    m_syy += dy * dy;
    m_sxy += dx * dy;
}

// The weight is 1 / v, so a variance of 0.25 counts like four plain points; v must not be 0. Add
// equals this call with v = 1, and the two can be mixed.
void Regression2D::AddWeighted(double x, double y, double v)
{
    ShiftTo(x, y);
    const double dx = x - m_x0;
    const double dy = y - m_y0;
    ++m_count;
    m_s += 1.0 / v;
    m_sx += dx / v;
    m_sxx += dx * dx / v;
    m_sy += dy / v;
    m_syy += dy * dy / v;
    m_sxy += dx * dy / v;
}

void Regression2D::Merge(const Regression2D& other)
{
    m_count += other.m_count;
    if (!other.m_bShifted)
        return;
    // An empty object takes over the other's shift, which makes ex and ey 0 and the lines below a
    // plain copy. Otherwise the squares are expanded: with ex = 6, a point at dx = 1 adds 1 +
    // 2·6·1 + 36 = 49, the square of its new distance 7.
    ShiftTo(other.m_x0, other.m_y0);
    // The other's sums moved to this shift.
    const double ex = other.m_x0 - m_x0;
    const double ey = other.m_y0 - m_y0;
    const double s = other.m_s;
    m_s += s;
    m_sx += other.m_sx + s * ex;
    m_sxx += other.m_sxx + 2.0 * ex * other.m_sx + s * ex * ex;
    m_sy += other.m_sy + s * ey;
    m_syy += other.m_syy + 2.0 * ey * other.m_sy + s * ey * ey;
    m_sxy += other.m_sxy + ey * other.m_sx + ex * other.m_sy + s * ex * ey;
}

double Regression2D::MeanX() const
{
    return m_s != 0.0 ? m_x0 + m_sx / m_s : 0.0;
}

double Regression2D::MeanY() const
{
    return m_s != 0.0 ? m_y0 + m_sy / m_s : 0.0;
}

double Regression2D::RawSxx() const
{
    // Σx² = Σ(dx + x0)²
    return m_sxx + 2.0 * m_x0 * m_sx + m_s * m_x0 * m_x0;
}

double Regression2D::RawSxy() const
{
    return m_sxy + m_x0 * m_sy + m_y0 * m_sx + m_s * m_x0 * m_y0;
}

double Regression2D::RawSyy() const
{
    return m_syy + 2.0 * m_y0 * m_sy + m_s * m_y0 * m_y0;
}

double Regression2D::VarianceX() const
{
    if (m_s == 0.0)
        return 0.0;
    // This is the mean square deviation, divided by S and not by n - 1. For dx = 0 and 2 with unit
    // weights, S = 2, Σdx = 2 and Σdx² = 4, so (8 - 4) / 4 = 1. The clamp removes a small negative
    // value left by rounding.
    return std::max(0.0, Determinant() / (m_s * m_s));
}

double Regression2D::VarianceY() const
{
    if (m_s == 0.0)
        return 0.0;
    return std::max(0.0, DeterminantY() / (m_s * m_s));
}

double Regression2D::Covariance() const
{
    if (m_s == 0.0)
        return 0.0;
    return (m_s * m_sxy - m_sx * m_sy) / (m_s * m_s);
}

double Regression2D::Slope() const
{
    if (m_mode == ThroughOrigin) {
        const double sxx = RawSxx();
        return sxx != 0.0 ? RawSxy() / sxx : 0.0;
    }
    // The determinant is 0 when there are no points or all x are equal; slope and intercept are
    // then both 0, which ResidualStdDev relies on.
    const double d = Determinant();
    return d != 0.0 ? (m_s * m_sxy - m_sx * m_sy) / d : 0.0;
}

double Regression2D::Intercept() const
{
    if (m_mode == ThroughOrigin)
        return 0.0;
    const double d = Determinant();
    // a = ȳ − b x̄, the same as (Σx²·Σy − Σx·Σxy) / D.
    return d != 0.0 ? MeanY() - Slope() * MeanX() : 0.0;
}

// Fits x on y, with the axes exchanged, and returns the x of that line at y = 0. It generally
// differs from the zero crossing of the ordinary line, -a / b.
double Regression2D::InverseIntercept() const
{
    if (m_mode == ThroughOrigin)
        return 0.0;
    const double d = DeterminantY();
    return d != 0.0 ? MeanX() - (m_s * m_sxy - m_sx * m_sy) / d * MeanY() : 0.0;
}

// The slope's variance per unit of residual variance, S / D = 1 / Σw(x - x̄)². Two points of unit
// weight return 0, because a line through two points leaves no residual to judge by.
double Regression2D::SlopeVarianceFactor() const
{
    if (m_mode == ThroughOrigin) {
        const double sxx = RawSxx();
        return sxx != 0.0 ? std::max(0.0, 1.0 / sxx) : 0.0;
    }
    const double d = Determinant();
    if (d == 0.0 || TwoUnweightedPoints())
        return 0.0;
    return std::max(0.0, m_s / d);
}

double Regression2D::InterceptVarianceFactor() const
{
    if (m_mode == ThroughOrigin)
        return 0.0;
    const double d = Determinant();
    if (d == 0.0 || TwoUnweightedPoints())
        return 0.0;
    // Σx² / D = 1/S + x̄² S / D
    const double mean = MeanX();
    return std::max(0.0, 1.0 / m_s + mean * mean * m_s / d);
}

double Regression2D::SlopeInterceptCovarianceFactor() const
{
    if (m_mode == ThroughOrigin)
        return 0.0;
    const double d = Determinant();
    return d != 0.0 ? -MeanX() * m_s / d : 0.0;
}

double Regression2D::ResidualStdDev() const
{
    double meanSquare = 0.0;
    if (m_mode == ThroughOrigin)
    {
        const double sxx = RawSxx();
        if (sxx == 0.0 || m_s == 0.0)
            return 0.0;
        const double sxy = RawSxy();
        meanSquare = (RawSyy() - sxy * sxy / sxx) / m_s;
    }
    else
    {
        if (m_s == 0.0)
            return 0.0;
        const double d = Determinant();
        if (d == 0.0) {
            // Slope and intercept 0: the mean square of y.
            meanSquare = RawSyy() / m_s;
        } else {
            // Σ(y − a − b x)² about the means, from the centred sums
            // S·Cyy, S·Cxy and S·Cxx.
            const double b = Slope();
            const double cyy = DeterminantY();
            const double cxy = m_s * m_sxy - m_sx * m_sy;
            // Each of the three terms is S times a centred sum, so dividing by S² gives the
            // weighted mean square. For (0,0), (1,1), (2,1): d = 6, cxy = 3, cyy = 2 and b = 0.5,
            // hence (2 - 3 + 1.5) / 9 = 1/18.
            meanSquare = (cyy - 2.0 * b * cxy + b * b * d) / (m_s * m_s);
        }
    }
    return meanSquare > 0.0 ? std::sqrt(meanSquare) : 0.0;
}

double Regression2D::Correlation() const
{
    const double product = VarianceX() * VarianceY();
    return product > 0.0 ? Covariance() / std::sqrt(product) : 0.0;
}

// Scales the weights so that the weighted residual sum of squares divided by n - 2 becomes 1. In
// the example of ResidualStdDev that quotient is (1/18)·3 / 1 = 1/6, so S grows from 3 to 18.
// Slope, intercept and means are ratios of the sums and stay the same apart from rounding. A
// perfect fit is left alone, since its factor would be 0.
void Regression2D::Rescale()
{
    if (m_count <= 2)
        return;
    const double r = ResidualStdDev();
    if (!(r > 0.0))
        return;
    const double factor = r * r * m_s / static_cast<double>(m_count - 2);
    m_s /= factor;
    m_sx /= factor;
    m_sxx /= factor;
    m_sy /= factor;
    m_syy /= factor;
    m_sxy /= factor;
}

// The comparison is exact and includes the shift, so the same points added from a different first
// point compare unequal.
bool Regression2D::operator==(const Regression2D& other) const
{
    return m_count == other.m_count && m_bShifted == other.m_bShifted && m_x0 == other.m_x0 &&
           m_y0 == other.m_y0 && m_s == other.m_s && m_sx == other.m_sx && m_sxx == other.m_sxx &&
           m_sy == other.m_sy && m_syy == other.m_syy && m_sxy == other.m_sxy;
}
