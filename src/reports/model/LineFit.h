#pragma once
// CLineFit: the least-squares straight line y = a·x + b through a point
// table, with the standard errors of a and b and the correlation
// coefficient, optionally with a weight for each point.
#include <cstddef>
#include <vector>

#include "platform/Types.h"
#include "reports/model/ZVPoint.h"

class CLineFit {
public:
    void Reset();
    // 1 on success. A table without points, or whose points all share one x,
    // gives 0 with every value 0.
    WORD Fit(const std::vector<CZVPoint>& points);
    // The same over the points (x[i], y[i]), i < count: the same sums in
    // the same order, so the same results as over a table of those points,
    // on the widest vectors the processor has.
    WORD Fit(const double* x, const double* y, std::size_t count);
    // The weighted slope and intercept; the errors and r stay those of the
    // unweighted fit. Weights of another count than the points leave the
    // unweighted results and return 1.
    WORD FitWeighted(const std::vector<CZVPoint>& points, const std::vector<double>& weights);

    double m_dSlope = 0.0;
    double m_dSlopeError = 0.0;
    double m_dIntercept = 0.0;
    double m_dInterceptError = 0.0;
    double m_dCorrelation = 0.0;
    WORD m_bValid = 0;

private:
    // Fit over count points, point(i) giving point i's x and y.
    template <class Point>
    WORD FitPoints(std::size_t count, Point point);
};
