#pragma once
// Sums of a straight-line fit y = a + b x, ordinary (mode 0) or through the
// origin (mode 1), optionally weighted by the inverse variance of each point.
//
// The sums are taken about the first point added, so that x values far from
// 0 (time stamps in seconds, say) keep their digits: the centred sums come
// from small deviations instead of differences of huge raw sums.
#include <cstddef>
#include <cstdint>

class Regression2D
{
public:
    enum : std::uint32_t { Ordinary = 0, ThroughOrigin = 1 };

    explicit Regression2D(std::uint32_t mode = Ordinary) { Reset(mode); }
    Regression2D(const double* x, const double* y, std::size_t count, std::uint32_t mode = Ordinary);
    Regression2D(const float* x, const float* y, std::size_t count, std::uint32_t mode = Ordinary);
    // Weighted: v holds the variance of each point.
    Regression2D(const double* x, const double* y, const double* v, std::size_t count, std::uint32_t mode = Ordinary);
    Regression2D(const float* x, const float* y, const float* v, std::size_t count, std::uint32_t mode = Ordinary);

    void Reset(std::uint32_t mode = Ordinary);

    void Add(double x, double y);
    void AddWeighted(double x, double y, double v);
    void Merge(const Regression2D& other);

    std::uint32_t GetMode() const { return m_mode; }
    std::uint32_t GetCount() const { return m_count; }
    double SumOfWeights() const { return m_s; }

    double MeanX() const;
    double MeanY() const;
    double VarianceX() const;
    double VarianceY() const;
    double Covariance() const;

    double Slope() const;
    double Intercept() const;
    double InverseIntercept() const;
    double SlopeVarianceFactor() const;
    double InterceptVarianceFactor() const;
    double SlopeInterceptCovarianceFactor() const;
    double ResidualStdDev() const;
    double Correlation() const;
    void Rescale();

    // Compares the count and the sums, not the mode.
    bool operator==(const Regression2D& other) const;
    bool operator!=(const Regression2D& other) const { return !(*this == other); }

private:
    // Sets the shift at the first point.
    void ShiftTo(double x, double y);
    // S times the centred sum of squares of x (of y): shift-invariant forms
    // of S·Σx² − (Σx)².
    double Determinant() const { return m_s * m_sxx - m_sx * m_sx; }
    double DeterminantY() const { return m_s * m_syy - m_sy * m_sy; }
    // Raw sums Σx², Σxy, Σy² about the origin (through-origin mode).
    double RawSxx() const;
    double RawSxy() const;
    double RawSyy() const;
    bool TwoUnweightedPoints() const { return m_count == 2 && m_s == 2.0; }

    bool m_bShifted;   // the shift has been set by a first point
    double m_x0;       // the sums are of dx = x - m_x0 and dy = y - m_y0
    double m_y0;
    std::uint32_t m_count;
    double m_s;
    double m_sx;
    double m_sxx;
    double m_sy;
    double m_syy;
    double m_sxy;
    std::uint32_t m_mode;
};
