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
    m_mode = mode == ThroughOrigin ? ThroughOrigin : Ordinary;
    m_count = 0;
    m_s = 0.0;
    m_sx = 0.0;
    m_sxx = 0.0;
    m_sy = 0.0;
    m_syy = 0.0;
    m_sxy = 0.0;
}

void Regression2D::Add(double x, double y)
{
    ++m_count;
    m_s += 1.0;
    m_sx += x;
    m_sxx += x * x;
    m_sy += y;
    m_syy += y * y;
    m_sxy += x * y;
}

void Regression2D::AddWeighted(double x, double y, double v)
{
    ++m_count;
    m_s += 1.0 / v;
    m_sx += x / v;
    m_sxx += x * x / v;
    m_sy += y / v;
    m_syy += y * y / v;
    m_sxy += x * y / v;
}

void Regression2D::Merge(const Regression2D& other)
{
    m_count += other.m_count;
    m_s += other.m_s;
    m_sx += other.m_sx;
    m_sxx += other.m_sxx;
    m_sy += other.m_sy;
    m_syy += other.m_syy;
    m_sxy += other.m_sxy;
}

double Regression2D::MeanX() const
{
    return m_s != 0.0 ? m_sx / m_s : 0.0;
}

double Regression2D::MeanY() const
{
    return m_s != 0.0 ? m_sy / m_s : 0.0;
}

double Regression2D::VarianceX() const
{
    if (m_s == 0.0)
        return 0.0;
    const double mean = MeanX();
    return std::max(0.0, m_sxx / m_s - mean * mean);
}

double Regression2D::VarianceY() const
{
    if (m_s == 0.0)
        return 0.0;
    const double mean = MeanY();
    return std::max(0.0, m_syy / m_s - mean * mean);
}

double Regression2D::Covariance() const
{
    if (m_s == 0.0)
        return 0.0;
    return m_sxy / m_s - MeanX() * MeanY();
}

double Regression2D::Slope() const
{
    if (m_mode == ThroughOrigin)
        return m_sxx != 0.0 ? m_sxy / m_sxx : 0.0;
    const double d = Determinant();
    return d != 0.0 ? (m_s * m_sxy - m_sx * m_sy) / d : 0.0;
}

double Regression2D::Intercept() const
{
    if (m_mode == ThroughOrigin)
        return 0.0;
    const double d = Determinant();
    return d != 0.0 ? (m_sxx * m_sy - m_sx * m_sxy) / d : 0.0;
}

double Regression2D::InverseIntercept() const
{
    if (m_mode == ThroughOrigin)
        return 0.0;
    const double d = m_s * m_syy - m_sy * m_sy;
    return d != 0.0 ? (m_syy * m_sx - m_sy * m_sxy) / d : 0.0;
}

double Regression2D::SlopeVarianceFactor() const
{
    if (m_mode == ThroughOrigin)
        return m_sxx != 0.0 ? std::max(0.0, 1.0 / m_sxx) : 0.0;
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
    return std::max(0.0, m_sxx / d);
}

double Regression2D::SlopeInterceptCovarianceFactor() const
{
    if (m_mode == ThroughOrigin)
        return 0.0;
    const double d = Determinant();
    return d != 0.0 ? -m_sx / d : 0.0;
}

double Regression2D::ResidualStdDev() const
{
    double meanSquare = 0.0;
    if (m_mode == ThroughOrigin)
    {
        if (m_sxx == 0.0 || m_s == 0.0)
            return 0.0;
        meanSquare = (m_syy - m_sxy * m_sxy / m_sxx) / m_s;
    }
    else
    {
        if (m_s == 0.0)
            return 0.0;
        const double b = Slope();
        const double a = Intercept();
        meanSquare = (m_syy - 2.0 * b * m_sxy - 2.0 * a * m_sy + 2.0 * a * b * m_sx + a * a * m_s + b * b * m_sxx) / m_s;
    }
    return meanSquare > 0.0 ? std::sqrt(meanSquare) : 0.0;
}

double Regression2D::Correlation() const
{
    const double product = VarianceX() * VarianceY();
    return product > 0.0 ? Covariance() / std::sqrt(product) : 0.0;
}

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

bool Regression2D::operator==(const Regression2D& other) const
{
    return m_count == other.m_count && m_s == other.m_s && m_sx == other.m_sx && m_sxx == other.m_sxx &&
           m_sy == other.m_sy && m_syy == other.m_syy && m_sxy == other.m_sxy;
}
