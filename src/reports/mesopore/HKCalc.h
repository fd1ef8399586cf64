#pragma once
// The Horvath-Kawazoe micropore-size calculation of one data set.
//
// For every point (relative pressure x, quantity per gram y) of an
// adsorption isotherm the width search finds the distance l at which the
// model potential of a slit, cylinder (Saito-Foley) or sphere (Cheng-Yang)
// pore gives RT ln x; the effective width is l - dA. From the widths come the
// cumulative pore volume, dV/dw, the largest volume with its pressure and
// the median width.
//
// HKCalcData holds one data set's points and the 25 constants of its pair of
// substances; HKResultData the distribution. Both are plain data; the report
// type (HKReportType.h) builds them from its data sets.
#include <array>
#include <cstddef>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/model/ZVPoint.h"

class CHKPhysicalParams;

enum EHK_PoreModels : WORD { HK_MODEL_SLIT = 0, HK_MODEL_CYLINDER = 1, HK_MODEL_SPHERE = 2 };
enum EHK_IPSelections : WORD { HK_IP_COMPUTED = 0, HK_IP_ENTERED = 1 };

// String ids of the calculation's messages.
inline constexpr UINT IDS_HK_LANGMUIR_FEW = 7372;
inline constexpr UINT IDS_HK_LANGMUIR_POOR = 7373;
inline constexpr UINT IDS_HK_LANGMUIR_OVER = 7374;

// The settings of a data set's own sample that the calculation reads.
struct SHKSettings {
    WORD nSource = HK_IP_COMPUTED;
    double dEntered = 3.49e-43;   // erg·cm⁴
    WORD bChengYang = 0;
    WORD bSmoothed = 0;
    const CHKPhysicalParams* pParams = nullptr;
};

// The Saito-Foley coefficients α_k and β_k (k = 0 to 49), filled once per
// program run by the first constants set up.
namespace NHKSaitoFoley {
inline constexpr std::size_t kTerms = 50;
double Alpha(std::size_t k);
double Beta(std::size_t k);
// How often the tables were filled (1 after the first set-up).
int FillCount();
} // namespace NHKSaitoFoley

class HKCalcData {
public:
    // Indices of the constants block.
    enum EConstant : std::size_t {
        C_N = 0,          // erg·Å⁴
        C_T,              // K
        C_DA,             // adsorbent diameter, Å
        C_DG,             // adsorbate diameter, Å
        C_DSUM,           // dA + da
        C_D0,             // (dA + da) / 2
        C_D0_3,
        C_D0_4,
        C_D0_6,
        C_D0_9,
        C_SIGMA_A,
        C_SIGMA_G,
        C_SIGMA,
        C_SIGMA_4,
        C_SIGMA_10,
        C_MIN_FACTOR,     // 1.001
        C_DENSITY,
        C_NS_A,
        C_NS_G,
        C_SLIT,
        C_CYLINDER,
        C_AA,
        C_AG,
        C_AA_D0_6,        // AA / (4 d0⁶)
        C_AG_DG_6,        // Aa / (4 da⁶)
        C_COUNT
    };
    using Constants = std::array<double, C_COUNT>;

    static constexpr double kMinWidthFactor = 1.001;
    static constexpr double kLangmuirLow = 0.02;
    static constexpr double kLangmuirHigh = 0.2;
    static constexpr double kLangmuirMinCorrelation = 0.98;

    HKCalcData() { m_c.fill(0.0); }

    // Takes the points in the data set's HK range (relative and absolute
    // pressure with the same quantities), T, the density conversion and the
    // adsorptive; with at least two points sets up the constants (valid) and,
    // with the correction on, fits the Langmuir line over `allPoints` (the
    // adsorption branch, relative pressure and quantity per gram).
    void Init(std::vector<CZVPoint> points, std::vector<CZVPoint> absPoints, double dTemperature, double dDensity,
              const CStr& adsorptive, const SHKSettings& settings, const std::vector<CZVPoint>& allPoints);

    // The constants block; false (the rest unset) when T is 0.
    bool SetupConstants(const SHKSettings& settings);
    // The Langmuir fit of the Cheng-Yang correction over the points from
    // relative pressure 0.02 to 0.2.
    void FitLangmuir(const std::vector<CZVPoint>& allPoints);

    bool m_bValid = false;
    double m_dDensity = 0.0;
    CStr m_strAdsorptive;
    double m_dTemperature = 0.0;
    std::vector<CZVPoint> m_points;      // relative pressure, quantity per gram
    std::vector<CZVPoint> m_absPoints;   // absolute pressure, quantity per gram
    WORD m_nLangmuirValid = 0;
    WORD m_nLangmuirMessage = 0;
    double m_dMonolayer = 1.0;           // nm, cm³/g STP
    bool m_bChengYang = false;
    bool m_bSmoothed = false;

    const Constants& GetConstants() const { return m_c; }
    double Get(EConstant i) const { return m_c[i]; }
    Constants& GetConstants() { return m_c; }

private:
    Constants m_c;
};

class HKResultData {
public:
    // Three zero-filled arrays of n + 1 doubles.
    HKResultData(WORD nCount, const HKCalcData* pCalc);

    WORD m_nOk = 1;
    WORD m_nComplete = 1;
    WORD m_nCount = 0;
    std::vector<double> m_aWidths;        // Å
    std::vector<double> m_aVolumes;       // cm³/g
    std::vector<double> m_aDerivatives;   // cm³/(g·Å)
    double m_dLowestPressure = 0.0;
    double m_dPressureAtMax = 0.0;
    double m_dMaxVolume = 0.0;
    double m_dMedianWidth = 0.0;
    bool m_bAllocFailed = false;
    const HKCalcData* m_pCalc = nullptr;
    // Steps the search made for each point (0 for a skipped point).
    std::vector<unsigned> m_aSteps;
};

namespace NHKCalc {
inline constexpr double kMaxRelativePressure = 0.99999988;
inline constexpr unsigned kMaxSteps = 100000;
// |ln p - ln x| above this puts p/x beyond 1.001 or below 0.999 with room to
// spare for the rounding of both logarithms (ln 1.001 = 0.0009995,
// -ln 0.999 = 0.0010005): the width search goes on without computing p.
inline constexpr double kFarFromCriterion = 1.01e-3;
inline constexpr double kThetaLimit = 0.9999;
inline constexpr double kSeriesTolerance = 1e-7;
inline constexpr double kZeroDifference = 2.220446049250313e-12;

// ln(p/p0) of a model at distance l (Å); 0 for any other model. The
// cylinder's number of series terms goes to pTerms when given.
double ModelLnP(WORD nModel, const HKCalcData::Constants& c, double l, int* pTerms = nullptr);
// The width search of every point and the derived quantities; m_nOk = 0
// when a point did not converge within the step cap.
void Calculate(const HKCalcData& calc, HKResultData& result, WORD nModel);
} // namespace NHKCalc
