#pragma once
// The Barrett-Joyner-Halenda (BJH) and Dollimore-Heal (DH) pore-size
// calculation of one isotherm branch.
//
// CBJHKernel holds the steps: the preparation of the measured points, the
// Kelvin equation and its inverse, the weighted average capillary diameter,
// the class-by-class recursion (BJH without correction, with the Kelvin
// radius offset of 3 Å, with the film-geometry correction; or DH) and the
// selection of the classes within the pore-size limits. The report type
// answers its variant, settings and thickness curve through the virtual
// operations and collects the messages.
//
// Units: pore sizes in ångström, relative pressures as ratios, quantities
// adsorbed in cm³ STP/g, pore lengths in cm/g, volumes in cm³ liquid/g,
// areas in m²/g.
//
// A kernel that fails (messages 1036 to 1039) marks the running
// calculation as failed: its stand-in answer (0, 0.9998, 99999.0) is never
// used as a size or a pressure, and CalcPoreDistribution ends with failure.
#include <cstddef>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/model/ZVPoint.h"

// The input of one data set: its density conversion factor D (cm³ liquid
// per cm³ STP), adsorptive name and prepared points (highest pressure first).
struct SBJHInput {
    double dDensity = 0.0;
    CStr strAdsorptive;
    std::vector<CZVPoint> points;
};

// The result of one data set, made for n prepared points. Class k lies
// between the upper boundary B[k] and the lower boundary B[k + 1].
struct SBJHResult {
    explicit SBJHResult(WORD n);

    WORD valid = 0;
    WORD capacity = 0;
    std::vector<double> L;   // pore length, cm/g, n + 1
    std::vector<double> A;   // average diameter, Å, n + 1
    std::vector<double> B;   // boundary diameter, Å, n + 2
    std::vector<double> P;   // boundary pressure, n + 2
    WORD classCount = 0;
    WORD rangeCount = 0;
    WORD rangeFirst = 0;
    WORD rangeEnd = 0;
    double totalArea = -1.0;     // m²/g, set by the column fill
    double totalVolume = -1.0;   // cm³/g
    BYTE allocFailed = 0;

    // Pore volume (cm³/g) and pore area (m²/g) of class k; 0 past the end.
    double PoreVolume(std::size_t k) const;
    double PoreArea(std::size_t k) const;
};

class CBJHKernel {
public:
    static constexpr double kMinNormal = 1.1754943508222875e-38;   // 2^-126
    static constexpr double kPi = 3.14159265;
    static constexpr double kHighestPressure = 0.9998;
    static constexpr double kLowestPressure = 1e-10;

    enum EBJHCorrection : WORD { CORRECTION_NONE = 0, CORRECTION_OFFSET = 1, CORRECTION_FILM = 2 };

    virtual ~CBJHKernel();

    // ---- what the report type answers ------------------------------------------------
    virtual bool IsAdsorption() const = 0;
    virtual bool IsBJH() const = 0;
    // The fraction f (0 for DH).
    virtual double GetFraction() const = 0;
    virtual WORD GetCorrection() const = 0;
    virtual double GetLowerLimit() const = 0;
    virtual double GetUpperLimit() const = 0;
    virtual CStr GetDisplayName() const = 0;
    virtual CStr GetBranchName() const = 0;
    // The statistical thickness (Å) of the selected curve at p.
    virtual double Thickness(double p) = 0;
    // The adsorbate property factor F (Å) of an adsorptive; 0 without entry.
    virtual double GetPropertyFactor(const CStr& adsorptive) const = 0;
    virtual void AddCalcMessage(const CStr& text) = 0;

    // ---- kernels ------------------------------------------------------------------------
    // Above 0.9998 gives 0.9998, below 1e-10 gives 1e-10.
    static double ClampRelPressure(double p);
    // The cross-section (cm²) of a pore of diameter d Å.
    static double CircleArea(double d);
    // The area (cm²) of a ring of width w Å around a core of diameter d Å.
    static double AnnulusArea(double d, double w);
    // The Kelvin radius (Å): -F / ln p, for BJH divided by 1 + f and with
    // the offset 3 Å added when asked. Below 2^-126: message 1036, 0.
    double KelvinRad(double p, double F, double f, bool bOffset);
    // The relative pressure whose Kelvin diameter is d (message 1037 with
    // 0.9998, message 1038 with 99999.0).
    double WgtAvgRelPress(double d, double F, double f, bool bOffset);
    // 2ab(a + b) / (a² + b²); message 1039 with 0 when the sum is tiny.
    double WgtAvgCapDiam(double a, double b);
    // 2 (-F / ln x + t(x)) with the factor of the adsorptive.
    double PoreDiameterAt(double x, const CStr& adsorptive);

    // Filters and orders the points (highest pressure first) and appends
    // the closing row (0, 0); false after message 6733 or 6734.
    bool PreparePoints(std::vector<CZVPoint>& points);
    // Fills the result; false after a message.
    bool CalcPoreDistribution(const SBJHInput& input, SBJHResult& result);

    // Whether a kernel failed since the flag was last cleared.
    bool KernelFailed() const { return m_bKernelFailed; }
    void ClearKernelFailure() { m_bKernelFailed = false; }

private:
    bool CalcFilm(const SBJHInput& in, SBJHResult& r, double F, double f, WORD& g);
    bool CalcSimple(const SBJHInput& in, SBJHResult& r, double F, double f, bool bOffset, WORD& g);
    bool CalcDH(const SBJHInput& in, SBJHResult& r, double F, WORD& g);
    void Fail(const CStr& text);

    bool m_bKernelFailed = false;
};

// The literal messages of the calculation, "%lg" as six significant digits.
namespace NBJHText {
// A literal text with its "%s" filled by the name.
CStr WithName(const char16_t* pattern, const CStr& name);
CStr KelvinTooLow(double p);
CStr DenominatorTooSmall(double g);
CStr LogTooBig(double x);
CStr CapDiamDenominator(double s, double q);
CStr NoValidPoints(const CStr& name);
CStr NoPointsInInterval(const CStr& name);
inline constexpr const char16_t* kFactorNotPositive = u"1093- The adsorbate property factor must be positive nonzero.";
inline constexpr const char16_t* kDensityNotPositive = u"1094- The density conversion factor must be positive nonzero.";
} // namespace NBJHText
