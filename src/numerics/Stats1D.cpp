#include "numerics/Stats1D.h"

#include "numerics/DoubleArray.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void Stats1D::Reset()
{
    m_n = 0.0;
    m_sx = 0.0;
    m_sx2 = 0.0;
    m_sx3 = 0.0;
    m_sx4 = 0.0;
    m_min = DBL_MAX;
    m_max = -DBL_MAX;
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
    const double x2 = x * x;
    m_n += w;
    m_sx += w * x;
    m_sx2 += w * x2;
    m_sx3 += w * x2 * x;
    m_sx4 += w * x2 * x2;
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
    m_n += other.m_n;
    m_sx += other.m_sx;
    m_sx2 += other.m_sx2;
    m_sx3 += other.m_sx3;
    m_sx4 += other.m_sx4;
    if (other.m_min < m_min)
        m_min = other.m_min;
    if (other.m_max > m_max)
        m_max = other.m_max;
}

double Stats1D::Mean() const
{
    return m_n > 0.0 ? m_sx / m_n : 0.0;
}

double Stats1D::Variance() const
{
    if (m_n <= 0.0)
        return 0.0;
    const double mean = Mean();
    return m_sx2 / m_n - mean * mean;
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
    const double mean = Mean();
    return (m_sx3 / m_n - 3.0 * mean * variance - mean * mean * mean) / (variance * std::sqrt(variance));
}

double Stats1D::Kurtosis() const
{
    const double variance = Variance();
    if (m_n <= 0.0 || variance <= 0.0)
        return 0.0;
    const double mean = Mean();
    const double mean2 = mean * mean;
    const double central4 = (m_sx4 - 4.0 * mean * m_sx3 + 6.0 * mean2 * m_sx2) / m_n - 3.0 * mean2 * mean2;
    return central4 / (variance * variance) - 3.0;
}

bool Stats1D::operator==(const Stats1D& other) const
{
    return m_n == other.m_n && m_sx == other.m_sx && m_sx2 == other.m_sx2 && m_sx3 == other.m_sx3 &&
           m_sx4 == other.m_sx4 && m_min == other.m_min && m_max == other.m_max;
}
