#pragma once
// The BET fit of one data set: the transform y = x / ((1 - x) Q) of the used
// points, a least-squares line through the fitted ones, and from its slope s
// and intercept i the monolayer quantity, the constant C and the surface
// area; also the model isotherm at every input pressure. Plain C++.
//
// Units: x relative pressure, Q and Qm in cm³/g STP, y, s and i in g/cm³ STP,
// sigma (the adsorptive's cross-sectional area) in nm², area in m²/g.
#include <cstdint>
#include <vector>

class CBETFit
{
public:
    // Point flags.
    enum : std::uint16_t {
        PointExists = 1,
        PointUsed = 2,         // takes part in the result
        PointFitted = 4,       // lies in the fit range
        PointInterpolated = 8, // made from the interpolation table
        PointExcluded = 16,    // would be used, but the user left it out
        PointDefault = PointExists | PointUsed | PointFitted,
    };
    // Status kinds; IsValid answers kind > 2.
    enum : std::uint16_t {
        KindFailed = 1,
        KindPointsDropped = 3, // sub-code 2: a used point at x >= 1 was left out
        KindValid = 4,
    };
    enum : std::uint16_t {
        ErrTooFewPoints = 0,   // with KindFailed
        ErrZeroIntercept = 1,  // with KindFailed
        ErrPointsDropped = 2,  // with KindPointsDropped
        ErrNoFiniteArea = 3,   // with KindFailed: slope + intercept is 0
    };

    CBETFit();
    CBETFit(const std::vector<double>& x, const std::vector<double>& q, double sigma);
    CBETFit(const std::vector<double>& x, const std::vector<double>& q, double sigma,
            const std::vector<std::uint16_t>& flags);

    // x and q of equal length; flags of that length or empty (every point
    // then gets PointDefault). Always answers true: the outcome is in the
    // status word.
    // The same, taking over the arrays instead of copying them.
    bool Calculate(std::vector<double>&& x, std::vector<double>&& q, double sigma,
                   std::vector<std::uint16_t>&& flags);
    bool Calculate(const std::vector<double>& x, const std::vector<double>& q, double sigma,
                   const std::vector<std::uint16_t>& flags);
    bool Recalculate(const std::vector<double>& x, const std::vector<double>& q, double sigma);
    // An empty fit with the given status: every result 0, no points.
    void Clear(std::uint16_t kind, std::uint16_t subCode);
    // Clear(KindValid, 0), the point arrays handed to the caller for its
    // next Calculate (their storage serves again).
    void ReleasePoints(std::vector<double>& x, std::vector<double>& q, std::vector<std::uint16_t>& flags);

    void SetStatus(std::uint16_t kind, std::uint16_t subCode);
    std::uint16_t GetStatus() const { return m_wStatus; }
    std::uint16_t GetKind() const { return static_cast<std::uint16_t>(m_wStatus & 0x000F); }
    std::uint16_t GetErrorCode() const { return static_cast<std::uint16_t>(m_wStatus >> 4); }
    bool IsValid() const { return GetKind() > 2; }

    double GetSurfaceArea() const { return m_dArea; }
    double GetSurfaceAreaError() const { return m_dAreaError; }
    double GetSlope() const { return m_dSlope; }
    double GetSlopeError() const { return m_dSlopeError; }
    double GetIntercept() const { return m_dIntercept; }
    double GetInterceptError() const { return m_dInterceptError; }
    double GetC() const { return m_dC; }
    double GetQm() const { return m_dQm; }
    double GetCorrelation() const { return m_dCorrelation; }
    double GetSigma() const { return m_dSigma; }

    const std::vector<double>& GetQuantities() const { return m_q; }
    const std::vector<double>& GetPressures() const { return m_x; }
    const std::vector<std::uint16_t>& GetFlags() const { return m_flags; }
    const std::vector<double>& GetFittedQuantities() const { return m_fitQ; }
    const std::vector<double>& GetFittedPressures() const { return m_fitX; }
    const std::vector<double>& GetOtherQuantities() const { return m_otherQ; }
    const std::vector<double>& GetOtherPressures() const { return m_otherX; }
    const std::vector<double>& GetModelQuantities() const { return m_model; }
    const std::vector<double>& GetFittedTransforms() const { return m_fitY; }
    const std::vector<double>& GetOtherTransforms() const { return m_otherY; }
    const std::vector<double>& GetFittedRouquerol() const { return m_fitR; }
    const std::vector<double>& GetOtherRouquerol() const { return m_otherR; }

    // y = x / ((1 - x) Q), the denominator +1e-30 when its size is below
    // 1e-30 (a NaN stays NaN).
    static double BETTransform(double x, double q);
    // (1 - x) Q, unguarded.
    static double RouquerolTransform(double x, double q) { return (1.0 - x) * q; }
    // The BET quantity Qm C x / ((1 - x)((C - 1) x + 1)), same guard.
    static double ModelQuantity(double x, double c, double qm);

private:
    void ClearResults();
    void Fit();
    void ModelIsotherm();
    // The BET and Rouquerol transforms of the points (x, q).
    static void Transform(const std::vector<double>& x, const std::vector<double>& q, std::vector<double>& bet,
                          std::vector<double>& rouquerol);

    std::uint16_t m_wStatus;
    double m_dArea;
    double m_dAreaError;
    double m_dSlope;
    double m_dSlopeError;
    double m_dIntercept;
    double m_dInterceptError;
    double m_dC;
    double m_dQm;
    double m_dCorrelation;
    double m_dSigma;
    std::vector<double> m_q;
    std::vector<double> m_x;
    std::vector<std::uint16_t> m_flags;
    std::vector<double> m_fitQ;
    std::vector<double> m_fitX;
    std::vector<double> m_otherQ;
    std::vector<double> m_otherX;
    std::vector<double> m_model;
    std::vector<double> m_fitY;
    std::vector<double> m_otherY;
    std::vector<double> m_fitR;
    std::vector<double> m_otherR;
};
