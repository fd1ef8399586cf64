/*
 * Sorts weighted values into equal-width bins over a range, measured either directly or in natural
 * logarithms. Init must come first, since it fixes the limits, their transformed copies and the
 * bin storage that the other methods read. Each Add goes through BinFor, which picks a bin or one
 * of two outside sums. Bin centers and edges map back through Inverse.
 */
#include "numerics/HistogramScale.h"

#include <cmath>
#include <utility>

void HistogramScale::Init(std::uint32_t bins, double low, double high, std::uint32_t scale)
{
    m_scale = scale == Logarithmic ? Logarithmic : Linear;
    if (high < low)
        std::swap(low, high);
    m_low = low;
    m_high = high;
    // Equal limits give no bins, so values below the limit count as underflow and values at or
    // above it as overflow.
    m_bins.Resize(low == high ? 0 : bins);
    m_tLow = Transform(low);
    m_tHigh = Transform(high);
    Clear();
}

void HistogramScale::Clear()
{
    // Resize leaves values uninitialised or stale, so Init relies on this fill.
    m_bins.Fill(0.0);
    m_overflow = 0.0;
    m_underflow = 0.0;
}

double HistogramScale::Transform(double x) const
{
    return m_scale == Logarithmic ? std::log(x) : x;
}

double HistogramScale::Inverse(double t) const
{
    return m_scale == Logarithmic ? std::exp(t) : t;
}

std::int64_t HistogramScale::BinFor(double x) const
{
    const std::int64_t bins = m_bins.GetCount();
    if (x < m_low)
        return -1;
    if (x >= m_high)
        return bins;
    // With limits 1 and 100, two bins and the logarithmic scale, 20 gives 2 x 1.301 / 2 = 1.301,
    // hence bin 1.
    const double position = static_cast<double>(bins) * (Transform(x) - m_tLow) / (m_tHigh - m_tLow);
    // A position that is not a number cannot be placed in any bin: on a
    // logarithmic scale a limit or value at or below 0 has no logarithm.
    // Such a value counts as underflow rather than reaching past the bins.
    if (!(position >= 0.0))
        return -1;
    // Rounding can lift a value just below the upper limit to the bin count, which is no valid
    // index.
    if (position >= static_cast<double>(bins))
        return bins;
    return static_cast<std::int64_t>(position);
}

void HistogramScale::Add(double x, double weight)
{
    const std::int64_t k = BinFor(x);
    if (k < 0)
        m_underflow += weight;
    else if (k >= static_cast<std::int64_t>(m_bins.GetCount()))
        m_overflow += weight;
    else
        m_bins[static_cast<std::size_t>(k)] += weight;
}

void HistogramScale::Add(const double* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        Add(values[i], 1.0);
}

void HistogramScale::Add(const SDoubleArray& values)
{
    Add(values.GetData(), values.GetCount());
}

void HistogramScale::Add(const SDoubleArray& values, const SDoubleArray& weights)
{
    // Surplus entries of the longer array are ignored.
    const DWORD count = values.GetCount() < weights.GetCount() ? values.GetCount() : weights.GetCount();
    for (DWORD i = 0; i < count; ++i)
        Add(values[i], weights[i]);
}

double HistogramScale::BinCenter(std::uint32_t k) const
{
    const std::uint32_t bins = m_bins.GetCount();
    if (k >= bins)
        return m_high;
    // On the logarithmic scale this is the geometric mean of the bin's edges.
    return Inverse(m_tLow + (k + 0.5) * (m_tHigh - m_tLow) / bins);
}

double HistogramScale::BinEdge(std::uint32_t k) const
{
    const std::uint32_t bins = m_bins.GetCount();
    if (k >= bins)
        return m_high;
    return Inverse(m_tLow + k * (m_tHigh - m_tLow) / bins);
}

SDoubleArray HistogramScale::BinCenters() const
{
    SDoubleArray centers(m_bins.GetCount());
    for (std::uint32_t k = 0; k < m_bins.GetCount(); ++k)
        centers[k] = BinCenter(k);
    return centers;
}

SDoubleArray HistogramScale::BinEdges() const
{
    // One more edge than bins; the last is the upper limit itself.
    SDoubleArray edges(m_bins.GetCount() + 1);
    for (std::uint32_t k = 0; k <= m_bins.GetCount(); ++k)
        edges[k] = BinEdge(k);
    return edges;
}

double HistogramScale::Total() const
{
    // Underflow and overflow are left out.
    double total = 0.0;
    for (double value : m_bins)
        total += value;
    return total;
}
