#pragma once
// The Dubinin-Radushkevich (DR) and Dubinin-Astakhov (DA) analyses of the
// low-pressure part of an adsorption isotherm.
//
//   DR: log10 W = log10 W0 - k·(log10(Po/P))^2, straight line through the
//       points of the DR range: W0 = 10^b, V = D·W0, E0 from the slope.
//   DA: the same with an exponent n, searched for the best linear
//       correlation on [1, 10] with dyadic steps (0.25 down to 2^-16) or
//       fixed; adds the micropore-size distribution and its mode width,
//       peak height, characteristic width and surface area.
//
// Quantities are cm³ STP/g, widths in ångström, energies in kJ/mol.
// Points whose relative pressure is not inside (0, 1) never take part in a
// fit: 1/x and a negative base raised to a non-integer n have no value.
#include <cstddef>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/model/LineFit.h"
#include "reports/model/ZVPoint.h"

class CReportErrorList;

// One data set's input, built once per calculation pass.
struct SDubininInput {
    WORD m_bEnoughPoints = 0;      // more than one point
    double m_dDensity = 0.0;       // D: liquid volume per volume of gas at STP
    double m_dCrossSection = 0.0;  // σ, nm²
    double m_dTemperature = 0.0;   // T, K
    double m_dAffinity = 0.0;      // β
    double m_dRadushkevichMin = 0.0001;
    double m_dRadushkevichMax = 0.05;
    double m_dAstakhovMin = 0.0001;
    double m_dAstakhovMax = 0.05;
    // The method switches of the data set's own sample: they decide which
    // method counts for the data set's success.
    WORD m_wAstakhov = 1;
    WORD m_wRadushkevich = 0;
    // The points, column by column: relative pressure x, absolute
    // pressure P (mmHg), quantity y (cm³ STP/g).
    std::vector<double> m_x;
    std::vector<double> m_pressure;
    std::vector<double> m_quantity;

    std::size_t GetCount() const { return m_x.size(); }
    // Back to a new input's values, the point arrays empty; their storage
    // is kept for the next pass.
    void Reset();
};

// One data set's results; every array holds N + 1 entries.
struct SDubininResults {
    // No points: the arrays empty.
    SDubininResults() = default;
    explicit SDubininResults(std::size_t nPoints);
    // As a new SDubininResults(nPoints), the arrays' storage kept: a pass
    // over the same points allocates nothing.
    void Reset(std::size_t nPoints);

    std::size_t m_nCount = 0;
    std::vector<double> m_daWidth;
    std::vector<double> m_daDistribution;
    std::vector<double> m_daAbscissa;
    std::vector<WORD> m_daFit;
    WORD m_wDaFitCount = 0;
    double m_dDaEnergy = 0.0;
    double m_dDaSlope = 0.0;
    double m_dDaSlopeError = 0.0;
    double m_dDaIntercept = 0.0;
    double m_dDaInterceptError = 0.0;
    double m_dDaCorrelation = 0.0;
    double m_dDaCapacity = 0.0;
    double m_dDaVolume = 0.0;
    double m_dDaVolumeError = 0.0;
    double m_dDaModeWidth = 0.0;
    double m_dDaPeakHeight = 0.0;
    double m_dDaCharWidth = 0.0;
    double m_dDaArea = 0.0;
    double m_dDaExponent = 0.0;

    std::vector<double> m_drAbscissa;
    std::vector<WORD> m_drFit;
    WORD m_wDrFitCount = 0;
    double m_dDrCapacity = 0.0;
    double m_dDrVolume = 0.0;
    double m_dDrVolumeError = 0.0;
    double m_dDrArea = 0.0;
    double m_dDrEnergy = 0.0;
    double m_dDrSlope = 0.0;
    double m_dDrSlopeError = 0.0;
    double m_dDrIntercept = 0.0;
    double m_dDrInterceptError = 0.0;
    double m_dDrCorrelation = 0.0;

    std::vector<double> m_logQuantity;
    BYTE m_bAllocFailed = 0;
    // Whether the Astakhov arrays may hold values other than 0: set by the
    // Astakhov pass, the only writer of those arrays, and cleared by Reset,
    // which clears the arrays only when it is set.
    bool m_bDaWritten = false;
};

// The DA exponent options of the report type running the pass, and the
// exponent of the last successful DA result, which a new result starts from.
struct SDubininExponent {
    WORD m_wFitExponent = 1;
    double m_dExponent = 2.0;
    double m_dLastExponent = 2.0;
};

namespace NDubinin {

inline constexpr double kEnergyFactor = 0.01914808623;   // 2.303 × R (kJ/(mol·K))
inline constexpr double kLn10 = 2.303;
inline constexpr double kAvogadro = 6.02214129e23;
inline constexpr double kMolarVolume = 2.2414e22;        // cm³ STP per mole × 1e18 nm² per m²
inline constexpr double kInterceptCap = 1e10;
inline constexpr double kSmallestStep = 7.62939454e-6;  // the search stops below 2^-17
inline constexpr double kSearchLow = 1.0;
inline constexpr double kSearchHigh = 10.0;
inline constexpr double kFirstStep = 0.25;

// Texts of the string table.
inline constexpr UINT IDS_TOO_FEW_POINTS = 7174;
inline constexpr UINT IDS_FEW_FIT_POINTS = 7176;
inline constexpr UINT IDS_FIT_RANGE = 7177;
inline constexpr UINT IDS_DA_INVALID = 7200;
inline constexpr UINT IDS_NO_AFFINITY = 7203;
inline constexpr const char16_t* kLessThanThree =
    u"1011- (INTERNAL) Cannot calc. Dubinin values for a data set: less than 3 points.";
inline constexpr const char16_t* kExponentFailed =
    u"1013- (INTERNAL) Cannot calculate Astakhov exponent: Least Squares failed.";
inline constexpr const char16_t* kRadushkevichFailed =
    u"1017- (INTERNAL) Cannot calculate Radushkevich: bad least squares data.";

// log10(v) for v > 0, else 1e-9.
double GuardedLog(double v);
// (log10(1/x))^n with the guard; a base below 0 (x above 1) keeps its sign.
double Abscissa(double x, double n);
// Abscissa(x, 2), the Radushkevich abscissa, squared by multiplication.
double RadushkevichAbscissa(double x);
// Whether the point takes part in a fit of the range [low, high].
bool IsFitPoint(double x, double low, double high);
// Whether a point's transformed values exist: log10(1/x) needs a relative
// pressure above 0 (at 0 it is infinite), log10 y a quantity above 0. The
// result arrays hold the guard's stand-in where they do not; the tables
// show such a point without the value and the plots leave it out.
inline bool HasAbscissa(double x) { return x > 0.0; }
inline bool HasLogQuantity(double y) { return y > 0.0; }

// Γ(x) for 1 <= x <= 2: the eight-term polynomial for Γ(1 + t), 0 <= t <= 1
// (Abramowitz and Stegun 6.1.36, |error| <= 3e-7).
double GammaOnePlus(double x);

// Both return true on success; their messages go to `errors`.
bool CalculateRadushkevich(const SDubininInput& in, SDubininResults& out, CReportErrorList& errors);
bool CalculateAstakhov(const SDubininInput& in, SDubininResults& out, SDubininExponent& exponent,
                       CReportErrorList& errors);
// The methods of a calculation pass, as bits.
inline constexpr WORD kMethodAstakhov = 1;
inline constexpr WORD kMethodRadushkevich = 2;
inline constexpr WORD kBothMethods = kMethodAstakhov | kMethodRadushkevich;

// Fewer than 3 points fail with 1011; else the methods asked for run, and
// with them those switched on in the input, which decide the result. The
// logarithms of the quantities are filled whichever method runs.
bool CalculateDataSet(const SDubininInput& in, SDubininResults& out, SDubininExponent& exponent,
                      CReportErrorList& errors, WORD nMethods = kBothMethods);

// The exponent search over fit points (L(1/x), Y): the best |r| and its n
// (0 when no fit correlates above 0). False when a fit fails; `pTried`
// receives every exponent fitted, in order, when given.
bool SearchExponent(const std::vector<CZVPoint>& logPoints, double& dBest, double& dBestCorrelation,
                    std::vector<double>* pTried = nullptr);

} // namespace NDubinin
