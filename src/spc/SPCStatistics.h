#pragma once
// The statistics of the process-control reports.
#include <cstddef>
#include <vector>

// Control chart: the values of one variable.
struct SSPCControlStatistics {
    std::size_t n = 0;
    double dMean = 0.0;
    double dVariance = 0.0;      // sample variance (divided by n - 1); 0 below 2 values
    double dDeviation = 0.0;     // its square root; 0 when the variance is not above 0
    double dCoefficient = 0.0;   // deviation / mean; 0 when the mean is exactly 0
};
SSPCControlStatistics ComputeSPCControlStatistics(const std::vector<double>& values);

// Limit lines at mean +- nSigma deviations.
inline double SPCUpperLimit(const SSPCControlStatistics& s, double nSigma) { return s.dMean + nSigma * s.dDeviation; }
inline double SPCLowerLimit(const SSPCControlStatistics& s, double nSigma) { return s.dMean - nSigma * s.dDeviation; }

// Regression: the least-squares line through (x, y) pairs.
struct SSPCRegressionStatistics {
    std::size_t n = 0;
    double dSlope = 0.0;         // 0 when all x are equal
    double dIntercept = 0.0;
    double dCorrelation = 0.0;   // 0 when either spread is 0
};
SSPCRegressionStatistics ComputeSPCRegressionStatistics(const std::vector<double>& x, const std::vector<double>& y);
