#pragma once
// Running moments of one variable: count (or sum of weights), the first four
// power sums, minimum and maximum. The data themselves are not kept.
//
// The power sums are taken about a shift, the first value added, so that
// data far from 0 with a small spread (pressures of 760 +- 0.01) keep their
// digits: the central moments come from sums of small deviations instead of
// differences of huge raw sums. A variance at the rounding level of the data
// counts as zero, so constant data have no skewness or kurtosis.
//
// The mean is the compensated sum of the weighted values over the sum of the
// weights: adding the mean deviation back to the shift would cancel digits
// when the shift is far from a mean near zero.
#include <cstddef>

struct SDoubleArray;

class Stats1D
{
public:
    Stats1D() { Reset(); }

    void Reset();

    void Add(double x);
    void Add(const double* values, std::size_t count);
    void Add(const float* values, std::size_t count);
    void Add(const SDoubleArray& values);

    // The weight counts towards n and the power sums; minimum and maximum
    // follow x whatever the weight is.
    void AddWeighted(double x, double w);
    void AddWeighted(const double* values, const double* weights, std::size_t count);
    void AddWeighted(const float* values, const float* weights, std::size_t count);

    void Merge(const Stats1D& other);

    double Count() const { return m_n; }
    double Mean() const;
    double Variance() const;          // population variance; 0 at the rounding level of the data
    double StdDev() const;
    double SampleVariance() const;
    double SampleStdDev() const;
    double CoefficientOfVariation() const;
    double Skewness() const;
    double Kurtosis() const;          // excess kurtosis
    double Minimum() const { return m_min; }
    double Maximum() const { return m_max; }

    bool operator==(const Stats1D& other) const;
    bool operator!=(const Stats1D& other) const { return !(*this == other); }

private:
    // Sets the shift at the first value.
    void ShiftTo(double x);
    // The mean deviation from the shift, Σd / n.
    double MeanDeviation() const { return m_sx / m_n; }

    // Adds v to the value sum with its running compensation (Neumaier).
    void AddToSum(double v);

    double m_n;
    double m_sum;     // Σ w·x, compensated by m_sumError
    double m_sumError;
    bool m_bShifted;  // the shift has been set by a first value
    double m_shift;   // the power sums are of d = x - shift
    double m_sx;
    double m_sx2;
    double m_sx3;
    double m_sx4;
    double m_min;
    double m_max;
};
