#include "spc/SPCStatistics.h"

#include <algorithm>
#include <cmath>

SSPCControlStatistics ComputeSPCControlStatistics(const std::vector<double>& values)
{
    SSPCControlStatistics s;
    s.n = values.size();
    if (s.n == 0)
        return s;
    // The squares are summed about the mean (the same value as the sum of
    // squares less n times the squared mean, without the cancellation that
    // loses every digit of a small spread on a large value).
    double sum = 0.0;
    for (double y : values)
        sum += y;
    const double n = static_cast<double>(s.n);
    s.dMean = sum / n;
    double squares = 0.0;
    for (double y : values)
        squares += (y - s.dMean) * (y - s.dMean);
    s.dVariance = s.n >= 2 ? squares / (n - 1.0) : 0.0;
    s.dDeviation = s.dVariance > 0.0 ? std::sqrt(s.dVariance) : 0.0;
    s.dCoefficient = s.dMean == 0.0 ? 0.0 : s.dDeviation / s.dMean;
    return s;
}

SSPCRegressionStatistics ComputeSPCRegressionStatistics(const std::vector<double>& x, const std::vector<double>& y)
{
    SSPCRegressionStatistics s;
    s.n = std::min(x.size(), y.size());
    if (s.n == 0)
        return s;
    // Sums of squares and products about the means (see above).
    double sx = 0.0, sy = 0.0;
    for (std::size_t i = 0; i < s.n; ++i) {
        sx += x[i];
        sy += y[i];
    }
    const double n = static_cast<double>(s.n);
    const double meanX = sx / n;
    const double meanY = sy / n;
    double Sxx = 0.0, Syy = 0.0, Sxy = 0.0;
    for (std::size_t i = 0; i < s.n; ++i) {
        const double dx = x[i] - meanX;
        const double dy = y[i] - meanY;
        Sxx += dx * dx;
        Syy += dy * dy;
        Sxy += dx * dy;
    }
    s.dSlope = Sxx == 0.0 ? 0.0 : Sxy / Sxx;
    s.dIntercept = meanY - s.dSlope * meanX;
    const double devX = Sxx > 0.0 ? std::sqrt(Sxx / n) : 0.0;
    const double devY = Syy > 0.0 ? std::sqrt(Syy / n) : 0.0;
    const double covariance = Sxy / n;
    s.dCorrelation = devX * devY == 0.0 ? 0.0 : covariance / (devX * devY);
    return s;
}
