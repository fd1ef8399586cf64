/*
 * Turns isotherm points into a pore-width distribution by searching, point by point, for the
 * distance whose model pressure matches the measured one. Init stores the points, derives the
 * constants and, if asked, fits the monolayer capacity; Calculate needs all of that in place. Its
 * search calls ModelLnP repeatedly and leaves raw distances in the width array, which
 * DeriveQuantities then converts in place to effective widths, volumes and derivatives. The series
 * tables are shared by all data sets and are filled during the first successful constants set-up,
 * which must come before the cylinder model is used.
 */
#include "reports/mesopore/HKCalc.h"

#include <cmath>
#include <new>

#include "reports/model/LineFit.h"
#include "reports/model/PointInterpolator.h"
#include "reports/params/HKPhysicalParams.h"

namespace {

// Avogadro's number, the gas constant in erg/(mol·K) and the numbers that
// combine them in the model functions.
constexpr double kAvogadro = 6.02214129e23;
constexpr double kGasConstant = 8.31441e7;
constexpr double kCylinderNumerator = 5.675734444177655e24;    // 3π NA, π = 3.14159265
constexpr double kCylinderDenominator = 3.325764e8;            // 4 R
constexpr double kSphereNumerator = 3.6132847739999997e56;     // 6 NA 1e32
constexpr double kFourPi = 12.5663706;
constexpr double kCm4ToA4 = 1e32;

// The Saito-Foley tables; every pass runs on the user-interface thread, so
// the one-time fill needs no lock.
std::array<double, NHKSaitoFoley::kTerms> s_alpha{};
std::array<double, NHKSaitoFoley::kTerms> s_beta{};
int s_nFills = 0;

// Each coefficient is the previous one times a squared ratio, so all are positive: s_alpha[1] =
// (-5.5)² = 30.25 and s_beta[1] = (-2.5)² = 6.25. They depend on no substance or temperature, so
// one fill serves every data set.
void FillSaitoFoley()
{
    if (s_nFills > 0)
        return;
    s_alpha[0] = 1.0;
    s_beta[0] = 1.0;
    for (std::size_t k = 1; k < NHKSaitoFoley::kTerms; ++k) {
        const double dk = static_cast<double>(k);
        const double a = (-4.5 - dk) / dk;
        const double b = (-1.5 - dk) / dk;
        s_alpha[k] = a * a * s_alpha[k - 1];
        s_beta[k] = b * b * s_beta[k - 1];
    }
    ++s_nFills;
}

double Pow(double x, int n)
{
    double r = 1.0;
    for (int i = 0; i < n; ++i)
        r *= x;
    return r;
}

} // namespace

namespace NHKSaitoFoley {
double Alpha(std::size_t k) { return k < kTerms ? s_alpha[k] : 0.0; }
double Beta(std::size_t k) { return k < kTerms ? s_beta[k] : 0.0; }
int FillCount() { return s_nFills; }
} // namespace NHKSaitoFoley

// ---- set-up --------------------------------------------------------------------------------------

void HKCalcData::Init(std::vector<CZVPoint> points, std::vector<CZVPoint> absPoints, double dTemperature,
                      double dDensity, const CStr& adsorptive, const SHKSettings& settings,
                      const std::vector<CZVPoint>& allPoints)
{
    m_bValid = false;
    m_dDensity = dDensity;
    m_strAdsorptive = adsorptive;
    m_dTemperature = dTemperature;
    m_nLangmuirValid = 0;
    m_nLangmuirMessage = 0;
    m_dMonolayer = 1.0;
    m_bChengYang = settings.bChengYang != 0;
    m_bSmoothed = settings.bSmoothed != 0;
    m_points = std::move(points);
    m_absPoints = std::move(absPoints);
    // Too few points leave m_bValid false and the constants block as it was. The members assigned
    // above must be set by now, since SetupConstants reads the adsorptive and temperature and
    // FitLangmuir the last point.
    if (m_points.size() < 2)
        return;
    m_bValid = SetupConstants(settings);
    if (m_bChengYang)
        FitLangmuir(allPoints);
}

bool HKCalcData::SetupConstants(const SHKSettings& settings)
{
    CHKPhysicalParams defaults;
    const CHKPhysicalParams& params = settings.pParams != nullptr ? *settings.pParams : defaults;
    const CPhysParameter solid = params.GetAdsorbent(-1);
    const CPhysParameter gas = params.GetAdsorbateByName(m_strAdsorptive);
    Constants& c = m_c;
    // The scale factor applies to both sources, entered or computed: an entered 3.49e-43 erg·cm⁴
    // becomes 3.49e-11 erg·Å⁴.
    c[C_N] = (settings.nSource == HK_IP_ENTERED ? settings.dEntered
                                                 : solid.m_dDensity * CHKPhysicalParams::AdsorbentConstant(solid, gas) +
                                                       gas.m_dDensity * CHKPhysicalParams::AdsorbateConstant(gas)) *
             kCm4ToA4;
    c[C_T] = m_dTemperature;
    c[C_DA] = solid.m_dDiameter;
    c[C_DG] = gas.m_dDiameter;
    c[C_DSUM] = c[C_DA] + c[C_DG];
    c[C_D0] = c[C_DSUM] / 2.0;
    c[C_D0_3] = Pow(c[C_D0], 3);
    c[C_D0_4] = Pow(c[C_D0], 4);
    c[C_D0_6] = Pow(c[C_D0], 6);
    c[C_D0_9] = Pow(c[C_D0], 9);
    c[C_SIGMA_A] = solid.m_dSecondLength;
    c[C_SIGMA_G] = gas.m_dSecondLength;
    c[C_SIGMA] = (c[C_SIGMA_A] + c[C_SIGMA_G]) / 2.0;
    c[C_SIGMA_4] = Pow(c[C_SIGMA], 4);
    c[C_SIGMA_10] = Pow(c[C_SIGMA], 10);
    c[C_MIN_FACTOR] = kMinWidthFactor;
    c[C_DENSITY] = m_dDensity;
    c[C_NS_A] = solid.m_dDensity;
    c[C_NS_G] = gas.m_dDensity;
    // The temperature divides the model constants below, so 0 must be caught here; the series
    // tables are not filled in that case either.
    if (c[C_T] == 0.0)
        return false;
    c[C_SLIT] = c[C_N] * kAvogadro / (c[C_T] * kGasConstant * c[C_SIGMA_4]);
    c[C_CYLINDER] = c[C_N] * kCylinderNumerator / (c[C_T] * kCylinderDenominator * c[C_D0_4]);
    c[C_AA] = CHKPhysicalParams::AdsorbentConstant(solid, gas);
    c[C_AG] = CHKPhysicalParams::AdsorbateConstant(gas);
    c[C_AA_D0_6] = c[C_AA] / (4.0 * c[C_D0_6]);
    c[C_AG_DG_6] = c[C_AG] / (4.0 * Pow(c[C_DG], 6));
    FillSaitoFoley();
    return true;
}

// Plots x/y against x, which for a Langmuir isotherm is a straight line of slope 1/monolayer; a
// slope of 0.005 gives a capacity of 200. On failure m_nLangmuirValid stays 0 and Calculate runs
// without the correction.
void HKCalcData::FitLangmuir(const std::vector<CZVPoint>& allPoints)
{
    m_nLangmuirValid = 0;
    m_nLangmuirMessage = 0;
    std::vector<CZVPoint> line;
    for (const CZVPoint& pt : allPoints)
        // A point without a quantity has no x/y; it cannot stand on the line.
        if (pt.x >= kLangmuirLow && pt.x <= kLangmuirHigh && pt.y > 0.0)
            line.emplace_back(pt.x, pt.x / pt.y);
    if (line.size() < 2) {
        m_nLangmuirMessage = IDS_HK_LANGMUIR_FEW;
        return;
    }
    CLineFit fit;
    fit.Fit(line);
    // Negating the comparison also rejects a correlation that is not a number; a zero slope would
    // divide by zero below.
    if (!(fit.m_dCorrelation >= kLangmuirMinCorrelation) || fit.m_dSlope == 0.0) {
        m_nLangmuirMessage = IDS_HK_LANGMUIR_POOR;
        return;
    }
    m_dMonolayer = 1.0 / fit.m_dSlope;
    // Only a warning: the fit stays valid, and Calculate ends its search at the point where the
    // loading gets too close to 1.
    if (!m_points.empty() && m_points.back().y > m_dMonolayer)
        m_nLangmuirMessage = IDS_HK_LANGMUIR_OVER;
    m_nLangmuirValid = 1;
}

// A failed allocation is reported through m_bAllocFailed instead of an exception. The arrays may
// then be shorter than m_nCount, so the flag has to be read before Calculate indexes them.
HKResultData::HKResultData(WORD nCount, const HKCalcData* pCalc) : m_nCount(nCount), m_pCalc(pCalc)
{
    try {
        const std::size_t n = static_cast<std::size_t>(nCount) + 1;
        m_aWidths.assign(n, 0.0);
        m_aVolumes.assign(n, 0.0);
        m_aDerivatives.assign(n, 0.0);
        m_aSteps.assign(n, 0);
    } catch (const std::bad_alloc&) {
        m_bAllocFailed = true;
    }
}

// ---- model functions -----------------------------------------------------------------------------

double NHKCalc::ModelLnP(WORD nModel, const HKCalcData::Constants& c, double l, int* pTerms)
{
    using C = HKCalcData;
    switch (nModel) {
    case HK_MODEL_SLIT: {
        const double s4 = c[C::C_SIGMA_4];
        const double s10 = c[C::C_SIGMA_10];
        const double ld = l - c[C::C_D0];
        const double ld3 = ld * ld * ld;
        const double ld9 = ld3 * ld3 * ld3;
        // At l = C_DSUM, ld equals C_D0 and both the bracket and the divisor become 0. The search
        // therefore keeps l at or above 1.001 times C_DSUM.
        return c[C::C_SLIT] / (l - c[C::C_DSUM]) *
               (s4 / (3.0 * ld3) - s10 / (9.0 * ld9) - s4 / (3.0 * c[C::C_D0_3]) + s10 / (9.0 * c[C::C_D0_9]));
    }
    case HK_MODEL_CYLINDER: {
        // Here l counts as a diameter, hence the halving. For l above C_DSUM, x lies between 0 and
        // 1, so q is below 1 and its powers shrink. Near the smallest distance x is about 0.999
        // and three terms suffice; wider pores need more, up to the table's 50.
        const double x = c[C::C_D0] / (l / 2.0);
        const double x4 = Pow(x, 4);
        const double x10 = Pow(x, 10);
        const double q = (1.0 - x) * (1.0 - x);
        double power = 1.0;   // (1 - x)^(2k)
        double sum = 0.0;
        int terms = 0;
        for (std::size_t k = 0; k < NHKSaitoFoley::kTerms; ++k) {
            const double term = power * (21.0 * s_alpha[k] * x10 / 32.0 - s_beta[k] * x4) / static_cast<double>(k + 1);
            sum += term;
            ++terms;
            if (std::fabs(term / sum) < kSeriesTolerance)
                break;
            power *= q;
        }
        if (pTerms != nullptr)
            *pTerms = terms;
        return c[C::C_CYLINDER] * sum;
    }
    case HK_MODEL_SPHERE: {
        const double d0 = c[C::C_D0];
        const double ld = l - d0;
        const double y = ld / l;
        const double n1 = kFourPi * c[C::C_NS_A] * l * l;
        const double n2 = kFourPi * c[C::C_NS_G] * ld * ld;
        const double g = kSphereNumerator * (n1 * c[C::C_AA_D0_6] + n2 * c[C::C_AG_DG_6]) * l * l * l /
                         (ld * ld * ld * kGasConstant * c[C::C_T]);
        const double r = d0 / l;
        const double r6 = Pow(r, 6);
        const double r12 = r6 * r6;
        // With y = (l - d0) / l, m is d0 / l and p is 2 - d0 / l: for d0 = 3 and l = 10 they are
        // 0.3 and 1.7. l must exceed d0, or ld gives a zero divisor.
        const double m = 1.0 - y;
        const double p = 1.0 + y;
        return g * (r12 * ((1.0 / Pow(m, 9) - 1.0 / Pow(p, 9)) / 90.0 + (1.0 / Pow(p, 8) - 1.0 / Pow(m, 8)) / 80.0) -
                    r6 * ((1.0 / Pow(m, 3) - 1.0 / Pow(p, 3)) / 12.0 + (1.0 / Pow(p, 2) - 1.0 / Pow(m, 2)) / 8.0));
    }
    default:
        // A logarithm of 0 means a lowest pressure of 1, so Calculate skips every point for an
        // unknown model.
        return 0.0;
    }
}

// ---- width search and derived quantities ---------------------------------------------------------

namespace {

// Must run once per result, because it subtracts the adsorbent diameter from the widths in place.
// A width of 0 marks a skipped point, whose volume and derivative stay 0. By the time point i is
// handled, w[i - 1] is already an effective width, so the difference compares like with like;
// after a skipped point the slope is taken from the origin.
void DeriveQuantities(const HKCalcData& calc, HKResultData& r)
{
    const std::size_t n = r.m_nCount;
    const double dA = calc.Get(HKCalcData::C_DA);
    const double density = calc.Get(HKCalcData::C_DENSITY);
    std::vector<double>& w = r.m_aWidths;
    std::vector<double>& v = r.m_aVolumes;
    std::vector<double>& d = r.m_aDerivatives;
    for (std::size_t i = 0; i < n; ++i) {
        if (w[i] == 0.0)
            continue;
        w[i] -= dA;
        v[i] = calc.m_points[i].y * density;
        if (i == 0) {
            d[i] = std::fabs(w[i]) < NHKCalc::kZeroDifference ? 0.0 : v[i] / w[i];
        } else {
            const double delta = w[i] - w[i - 1];
            d[i] = std::fabs(delta) < NHKCalc::kZeroDifference ? 0.0 : (v[i] - v[i - 1]) / delta;
        }
    }
    if (calc.m_bSmoothed && n > 0) {
        std::vector<CZVPoint> pts;
        pts.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            pts.emplace_back(w[i], v[i]);
        CPointInterpolator interpolator;
        interpolator.Clear();
        // The points go in as width and volume, and their y values are read back as the
        // derivative, replacing the simple differences above.
        interpolator.Derivative(pts, 1, 0);
        for (std::size_t i = 0; i < n && i < pts.size(); ++i)
            d[i] = pts[i].y;
    }
    r.m_dMaxVolume = 0.0;
    r.m_dPressureAtMax = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        if (v[i] > r.m_dMaxVolume) {
            r.m_dMaxVolume = v[i];
            r.m_dPressureAtMax = calc.m_points[i].x;
        }
    r.m_dMedianWidth = 0.0;
    if (n == 0)
        return;
    const double half = v[n - 1] / 2.0;
    std::size_t i0 = 0;
    // Finds the first volume that reaches half of the last one. If none does, i0 ends at n, where
    // the arrays' extra zero element makes the test below fail and the median stays 0.
    while (i0 < n && !(half <= v[i0]))
        ++i0;
    if (i0 == 0) {
        r.m_dMedianWidth = w[0];
        return;
    }
    const std::size_t j = i0 - 1;
    // Interpolates on logarithms of both width and volume, so neither may be 0 and the volumes
    // must differ. For volumes 0.1 and 0.4, widths 5 and 20 and a half volume of 0.2, the fraction
    // is ln 2 / ln 4 = 0.5 and the median is 10.
    if (v[j] > 0.0 && v[i0] > 0.0 && w[j] != 0.0 && w[i0] != 0.0 && v[i0] != v[j])
        r.m_dMedianWidth = std::exp(std::log(w[j]) + (std::log(half) - std::log(v[j])) /
                                                         (std::log(v[i0]) - std::log(v[j])) *
                                                         (std::log(w[i0]) - std::log(w[j])));
}

} // namespace

void NHKCalc::Calculate(const HKCalcData& calc, HKResultData& r, WORD nModel)
{
    const HKCalcData::Constants& c = calc.GetConstants();
    const std::size_t n = std::min<std::size_t>(r.m_nCount, calc.m_points.size());
    std::vector<double>& w = r.m_aWidths;
    r.m_nComplete = 1;
    const double lmin = c[HKCalcData::C_DSUM] * c[HKCalcData::C_MIN_FACTOR];
    // The model's pressure at the smallest allowed distance; a point below it has no distance to
    // find and is skipped.
    r.m_dLowestPressure = std::exp(ModelLnP(nModel, c, lmin));
    const bool bCorrect = calc.m_bChengYang && calc.m_nLangmuirValid != 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = calc.m_points[i].x;
        const double y = calc.m_points[i].y;
        if (r.m_dLowestPressure > x || x > kMaxRelativePressure || !(x > 0.0))
            continue;   // width, volume and derivative stay 0
        // Starts from the previous point's distance, which is still raw here, or from 1.5 times
        // C_DSUM after a skipped point.
        double l = (i > 0 && w[i - 1] != 0.0) ? w[i - 1] : 1.5 * c[HKCalcData::C_DSUM];
        double correction = 0.0;
        if (bCorrect) {
            const double theta = y / calc.m_dMonolayer;
            // The correction's logarithm grows without bound as theta nears 1, so the search ends
            // here. The remaining points take the previous distance; their equal widths later give
            // a derivative of 0, while their volumes still follow the quantity.
            if (!(theta < kThetaLimit)) {
                r.m_nComplete = 0;
                if (i > 0)
                    for (std::size_t k = i; k < n; ++k)
                        w[k] = w[i - 1];
                break;
            }
            // The term tends to 0 with the loading; at no loading it is 0.
            if (theta > 0.0)
                correction = 1.0 - std::log(1.0 / (1.0 - theta)) / theta;
        }
        // Both scale with the starting distance: from l = 10 the first step is 1 and the search
        // gives up refining below 1e-4.
        double step = 0.1 * l;
        const double tolerance = 1e-5 * l;
        // The search stops where the model's pressure p lies within 0.1 % of
        // x. Far from there the logarithms decide where p stands (below or
        // above x) and that the search goes on, without raising e to the
        // model's value; near there p itself is compared, as the criterion
        // reads. `side` is -1 while p < x (p starts at 0), 1 while p > x,
        // 0 when neither holds (p equal to x or not a number).
        const double lnX = std::log(x);
        int side = -1;
        bool bWithin = false;
        unsigned steps = 0;
        do {
            if (steps >= kMaxSteps) {
                // Returning here skips DeriveQuantities, so the widths found so far are still raw
                // distances and the volumes are 0.
                r.m_aSteps[i] = steps;
                r.m_nOk = 0;
                return;
            }
            ++steps;
            // Relies on the pressure rising with l: too low a pressure needs a positive step, too
            // high a negative one. Each overshoot turns the step round at a tenth of its size, as
            // in 1, -0.1, 0.01.
            if ((side < 0 && step < 0.0) || (side > 0 && step > 0.0))
                step = -0.1 * step;
            // Running out of step size also counts as an answer: l is stored even if the 0.1 %
            // criterion was not met.
            if (std::fabs(step) < tolerance)
                break;
            // A step past the floor is replaced by a smaller upward one from the floor itself, so
            // the model is not evaluated where its divisors reach 0.
            if (lmin > l + step) {
                l = lmin;
                step = 0.1 * std::fabs(step);
                if (step < tolerance)
                    break;
            }
            l += step;
            const double lnP = ModelLnP(nModel, c, l) - correction;
            const double d = lnP - lnX;
            if (std::fabs(d) > kFarFromCriterion) {
                side = d < 0.0 ? -1 : 1;
            } else {
                const double p = std::exp(lnP);
                side = x > p ? -1 : (x < p ? 1 : 0);
                bWithin = !(std::fabs(p / x - 1.0) > 0.001);
            }
        } while (!bWithin);
        r.m_aSteps[i] = steps;
        w[i] = l;
        // Distances should not shrink as pressure rises; the value is kept but the result is
        // marked incomplete.
        if (i > 0 && w[i] < w[i - 1])
            r.m_nComplete = 0;
    }
    DeriveQuantities(calc, r);
}
