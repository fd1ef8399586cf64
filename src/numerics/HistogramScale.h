#pragma once
// Bins on a linear or logarithmic scale between a low and a high limit, with
// counters for the weight that falls below the low limit (underflow) and at
// or above the high limit (overflow).
#include <cstddef>
#include <cstdint>

#include "numerics/DoubleArray.h"

class HistogramScale
{
public:
    enum : std::uint32_t { Linear = 0, Logarithmic = 1 };

    HistogramScale() = default;
    HistogramScale(std::uint32_t bins, double low, double high, std::uint32_t scale) { Init(bins, low, high, scale); }

    // low and high are swapped when high < low; low = high gives no bins.
    void Init(std::uint32_t bins, double low, double high, std::uint32_t scale);
    void Clear();

    // The counter that x falls into: -1 for underflow, GetBinCount() for
    // overflow, otherwise the bin index.
    std::int64_t BinFor(double x) const;

    void Add(double x, double weight = 1.0);
    void Add(const double* values, std::size_t count);
    void Add(const SDoubleArray& values);
    // Pairs of value and weight up to the shorter array's length.
    void Add(const SDoubleArray& values, const SDoubleArray& weights);

    double BinCenter(std::uint32_t k) const;
    double BinEdge(std::uint32_t k) const;
    // The centres of all bins, and the bins + 1 edges.
    SDoubleArray BinCenters() const;
    SDoubleArray BinEdges() const;

    std::uint32_t GetBinCount() const { return m_bins.GetCount(); }
    double BinValue(std::uint32_t k) const { return k < m_bins.GetCount() ? m_bins[k] : 0.0; }
    double Total() const;
    double Overflow() const { return m_overflow; }
    double Underflow() const { return m_underflow; }
    double Low() const { return m_low; }
    double High() const { return m_high; }
    bool IsLogarithmic() const { return m_scale == Logarithmic; }

private:
    double Transform(double x) const;
    double Inverse(double t) const;

    std::uint32_t m_scale = Linear;
    double m_low = 0.0;
    double m_high = 0.0;
    double m_overflow = 0.0;
    double m_underflow = 0.0;
    SDoubleArray m_bins;
    double m_tLow = 0.0;
    double m_tHigh = 0.0;
};
