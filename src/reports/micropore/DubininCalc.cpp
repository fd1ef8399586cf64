#include "reports/micropore/DubininCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/Format.h"
#include "numerics/NumVectorLog.h"
#include "numerics/NumVectorWidth.h"
#include "reports/framework/ReportErrorList.h"

SDubininResults::SDubininResults(std::size_t nPoints)
    : m_nCount(nPoints),
      m_daWidth(nPoints + 1, 0.0),
      m_daDistribution(nPoints + 1, 0.0),
      m_daAbscissa(nPoints + 1, 0.0),
      m_daFit(nPoints + 1, 0),
      m_drAbscissa(nPoints + 1, 0.0),
      m_drFit(nPoints + 1, 0),
      m_logQuantity(nPoints + 1, 0.0)
{
}

void SDubininInput::Reset()
{
    SDubininInput fresh;
    for (auto [pMine, pFresh] : {std::pair{&m_x, &fresh.m_x}, std::pair{&m_pressure, &fresh.m_pressure},
                                 std::pair{&m_quantity, &fresh.m_quantity}}) {
        pMine->swap(*pFresh);
        pFresh->clear();
    }
    *this = std::move(fresh);
}

void SDubininResults::Reset(std::size_t nPoints)
{
    // Every member but the arrays' storage from a new result; the arrays
    // then filled as the constructor fills them.
    SDubininResults fresh;
    fresh.m_daWidth.swap(m_daWidth);
    fresh.m_daDistribution.swap(m_daDistribution);
    fresh.m_daAbscissa.swap(m_daAbscissa);
    fresh.m_drAbscissa.swap(m_drAbscissa);
    fresh.m_logQuantity.swap(m_logQuantity);
    fresh.m_daFit.swap(m_daFit);
    fresh.m_drFit.swap(m_drFit);
    // The Astakhov arrays are still all 0 when no pass wrote them since
    // they were last cleared (a pass with Radushkevich alone).
    const bool bDaClear = !m_bDaWritten && fresh.m_daWidth.size() == nPoints + 1 &&
                          fresh.m_daDistribution.size() == nPoints + 1 && fresh.m_daAbscissa.size() == nPoints + 1 &&
                          fresh.m_daFit.size() == nPoints + 1;
    *this = std::move(fresh);
    m_nCount = nPoints;
    for (std::vector<double>* p : {&m_drAbscissa, &m_logQuantity})
        p->assign(nPoints + 1, 0.0);
    m_drFit.assign(nPoints + 1, 0);
    if (!bDaClear) {
        for (std::vector<double>* p : {&m_daWidth, &m_daDistribution, &m_daAbscissa})
            p->assign(nPoints + 1, 0.0);
        m_daFit.assign(nPoints + 1, 0);
    }
    m_bDaWritten = false;
}

namespace NDubinin {

namespace {

// The largest straight-line value that still raises 10 or e to a finite
// number.
const double kLargestExponent = std::log(std::numeric_limits<double>::max());

// The fit of Y against base^n over the (base, Y) points.
WORD FitPower(const std::vector<CZVPoint>& logPoints, double n, CLineFit& fit)
{
    std::vector<CZVPoint> pts;
    pts.reserve(logPoints.size());
    for (const CZVPoint& p : logPoints)
        pts.emplace_back(std::pow(p.x, n), p.y);
    return fit.Fit(pts);
}

// The logarithms of every point's quantity (GuardedLog), the same in every
// pass that fills them: one vector pass of logarithms over the array, a
// value not above 0 standing in as 1 and then given the guard's value.
// What GuardedLog gives for a value not above 0.
constexpr double kNoLogarithm = 1e-9;

// The square of a logarithm, signed as Abscissa signs it; the product is
// the correctly rounded square, where pow may be one unit off.
double SignedSquare(double base) { return base < 0.0 ? -(base * base) : base * base; }

void FillLogQuantities(const SDubininInput& in, SDubininResults& out, std::size_t count)
{
    const double* const y = in.m_quantity.data();
    double* const logs = out.m_logQuantity.data();
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        const double* __restrict py = y;
        double* __restrict pLogs = logs;
        for (std::size_t i = 0; i < count; ++i)
            pLogs[i] = py[i] > 0.0 ? py[i] : 1.0;
    });
    NNumVector::Log10(logs, logs, count);
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        const double* __restrict py = y;
        double* __restrict pLogs = logs;
        for (std::size_t i = 0; i < count; ++i)
            pLogs[i] = py[i] > 0.0 ? pLogs[i] : kNoLogarithm;
    });
}

} // namespace

double GuardedLog(double v)
{
    // The array passes' logarithm, so that a value gets the same logarithm
    // here as in them.
    if (!(v > 0.0))
        return kNoLogarithm;
    double log = 0.0;
    NNumVector::Log10(&v, &log, 1);
    return log;
}

double Abscissa(double x, double n)
{
    const double base = x > 0.0 ? GuardedLog(1.0 / x) : GuardedLog(0.0);
    return base < 0.0 ? -std::pow(-base, n) : std::pow(base, n);
}

double RadushkevichAbscissa(double x) { return SignedSquare(x > 0.0 ? GuardedLog(1.0 / x) : GuardedLog(0.0)); }

bool IsFitPoint(double x, double low, double high) { return x > 0.0 && x < 1.0 && low <= x && x <= high; }

double GammaOnePlus(double x)
{
    static constexpr double b[8] = {-0.577191652, 0.988205891, -0.897056937, 0.918206857,
                                    -0.756704078, 0.482199394, -0.193527818, 0.035868343};
    const double t = x - 1.0;
    double sum = 0.0;
    for (int i = 7; i >= 0; --i)
        sum = (sum + b[i]) * t;
    return 1.0 + sum;
}

bool SearchExponent(const std::vector<CZVPoint>& logPoints, double& dBest, double& dBestCorrelation,
                    std::vector<double>* pTried)
{
    double low = kSearchLow;
    double high = kSearchHigh;
    double step = kFirstStep;
    dBest = 0.0;
    dBestCorrelation = 0.0;
    CLineFit fit;
    while (step > kSmallestStep) {
        // Counted steps: n = low + k·step is exact for these dyadic values.
        for (int k = 0;; ++k) {
            const double n = low + k * step;
            if (n > high)
                break;
            if (n == dBest)
                continue;
            if (pTried != nullptr)
                pTried->push_back(n);
            if (FitPower(logPoints, n, fit) == 0)
                return false;
            const double r = std::fabs(fit.m_dCorrelation);
            if (r > dBestCorrelation) {
                dBestCorrelation = r;
                dBest = n;
            }
        }
        step /= 2.0;
        low = dBest - step > kSearchLow ? dBest - step : kSearchLow;
        high = dBest + step < kSearchHigh ? dBest + step : kSearchHigh;
    }
    return true;
}

bool CalculateRadushkevich(const SDubininInput& in, SDubininResults& out, CReportErrorList& errors)
{
    if (in.m_dAffinity == 0.0) {
        errors.AddErrorRes(IDS_NO_AFFINITY);
        return false;
    }
    const std::size_t count = in.GetCount() < out.m_nCount ? in.GetCount() : out.m_nCount;
    // The abscissa is RadushkevichAbscissa of each point, its logarithm
    // taken for all points in one vector pass.
    const double* const x = in.m_x.data();
    double* const abscissa = out.m_drAbscissa.data();
    WORD* const drFit = out.m_drFit.data();
    // The count of fit points, and the first and one past the last.
    std::size_t fitted = 0;
    std::size_t first = count;
    std::size_t end = 0;
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        const double* __restrict px = x;
        double* __restrict pAbscissa = abscissa;
        WORD* __restrict pFit = drFit;
        const double low = in.m_dRadushkevichMin;
        const double high = in.m_dRadushkevichMax;
        // 32-bit indexes, for which every vector width has a minimum and
        // a maximum (the points are counted in WORDs).
        const auto n = static_cast<std::uint32_t>(count);
        std::uint32_t nFitted = 0;
        std::uint32_t nFirst = n;
        std::uint32_t nEnd = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            pAbscissa[i] = px[i] > 0.0 ? 1.0 / px[i] : 1.0;
            const bool bFit = IsFitPoint(px[i], low, high);
            pFit[i] = bFit ? 1 : 0;
            nFitted += bFit ? 1 : 0;
            nFirst = std::min(nFirst, bFit ? i : n);
            nEnd = std::max(nEnd, bFit ? i + 1 : 0u);
        }
        fitted = nFitted;
        first = nFirst;
        end = nEnd;
    });
    NNumVector::Log10(abscissa, abscissa, count);
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP {
        const double* __restrict px = x;
        double* __restrict pAbscissa = abscissa;
        for (std::size_t i = 0; i < count; ++i)
            pAbscissa[i] = SignedSquare(px[i] > 0.0 ? pAbscissa[i] : kNoLogarithm);
    });
    FillLogQuantities(in, out, count);
    const double* logs = out.m_logQuantity.data();
    // The fit points; where they are one run of points, as they are for
    // an isotherm in pressure order, the fit reads them where they are.
    if (fitted == 0)
        first = end = 0;
    const double* pFitX = abscissa + first;
    const double* pFitY = logs + first;
    std::vector<double> fitX;
    std::vector<double> fitY;
    if (end - first != fitted) {
        fitX.resize(fitted);
        fitY.resize(fitted);
        for (std::size_t i = first, k = 0; i < end; ++i)
            if (drFit[i] != 0) {
                fitX[k] = abscissa[i];
                fitY[k++] = logs[i];
            }
        pFitX = fitX.data();
        pFitY = fitY.data();
    }
    out.m_wDrFitCount = static_cast<WORD>(fitted);
    CLineFit fit;
    if (fit.Fit(pFitX, pFitY, fitted) == 0) {
        errors.AddError(CStr(kRadushkevichFailed));
        return false;
    }
    const double a = fit.m_dSlope;
    const double b = fit.m_dIntercept;
    out.m_dDrCapacity = std::pow(10.0, b);
    out.m_dDrVolume = in.m_dDensity * out.m_dDrCapacity;
    out.m_dDrVolumeError = (std::pow(10.0, fit.m_dInterceptError) - 1.0) * out.m_dDrVolume;
    // A flat line has no characteristic energy: 0 stands for it.
    out.m_dDrEnergy = a == 0.0 ? 0.0
                               : kEnergyFactor * in.m_dTemperature / std::sqrt(kLn10 * std::fabs(a)) / in.m_dAffinity;
    out.m_dDrArea = in.m_dCrossSection * out.m_dDrCapacity * kAvogadro / kMolarVolume;
    out.m_dDrSlope = a;
    out.m_dDrSlopeError = fit.m_dSlopeError;
    out.m_dDrIntercept = b < kInterceptCap ? b : kInterceptCap;
    out.m_dDrInterceptError = fit.m_dInterceptError;
    out.m_dDrCorrelation = std::fabs(fit.m_dCorrelation);
    return true;
}

bool CalculateAstakhov(const SDubininInput& in, SDubininResults& out, SDubininExponent& exponent,
                       CReportErrorList& errors)
{
    out.m_bDaWritten = true;
    out.m_dDaExponent = exponent.m_dLastExponent;
    if (in.m_dAffinity == 0.0) {
        errors.AddErrorRes(IDS_NO_AFFINITY);
        return false;
    }
    const std::size_t count = in.GetCount() < out.m_nCount ? in.GetCount() : out.m_nCount;
    // The fit points as (L(1/x), Y), in point order.
    std::vector<CZVPoint> logPoints;
    out.m_wDaFitCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = in.m_x[i];
        out.m_daFit[i] = IsFitPoint(x, in.m_dAstakhovMin, in.m_dAstakhovMax) ? 1 : 0;
        if (out.m_daFit[i] != 0) {
            ++out.m_wDaFitCount;
            logPoints.emplace_back(GuardedLog(1.0 / x), GuardedLog(in.m_quantity[i]));
        }
    }
    double n = out.m_dDaExponent;
    CLineFit fit;
    if (exponent.m_wFitExponent != 0) {
        if (logPoints.size() < 3) {
            errors.AddErrorRes(IDS_FEW_FIT_POINTS);
            errors.AddError(FormatToStr(MakeFormatFromId(IDS_FIT_RANGE) % in.m_dAstakhovMin % in.m_dAstakhovMax));
        } else {
            double best = 0.0;
            double bestR = 0.0;
            if (!SearchExponent(logPoints, best, bestR)) {
                errors.AddError(CStr(kExponentFailed));
                return false;
            }
            n = best;
            if (best > 0.0)
                FitPower(logPoints, best, fit);
            fit.m_dCorrelation = bestR;
        }
    } else {
        n = exponent.m_dExponent;
        if (logPoints.size() > 2)
            FitPower(logPoints, n, fit);
    }
    out.m_dDaExponent = n;
    const bool bValid = fit.m_bValid != 0 && fit.m_dSlope <= kLargestExponent &&
                        fit.m_dIntercept <= kLargestExponent && fit.m_dInterceptError <= kLargestExponent &&
                        logPoints.size() >= 3;
    if (!bValid) {
        errors.AddErrorRes(IDS_DA_INVALID);
        out.m_dDaSlope = out.m_dDaSlopeError = out.m_dDaIntercept = out.m_dDaInterceptError = 0.0;
        out.m_dDaCorrelation = 0.0;
    } else {
        out.m_dDaSlope = fit.m_dSlope;
        out.m_dDaSlopeError = fit.m_dSlopeError;
        out.m_dDaIntercept = fit.m_dIntercept < kInterceptCap ? fit.m_dIntercept : kInterceptCap;
        out.m_dDaInterceptError = fit.m_dInterceptError;
        out.m_dDaCorrelation = std::fabs(fit.m_dCorrelation);
    }
    for (std::size_t i = 0; i < count; ++i)
        out.m_daAbscissa[i] = Abscissa(in.m_x[i], n);
    FillLogQuantities(in, out, count);
    if (!bValid)
        return false;
    if (n == 0.0) {
        errors.AddError(CStr(kExponentFailed));
        return false;
    }
    const double a1 = (3.0 * n + 1.0) / (3.0 * n);
    const double a2 = 3.0 * n / (3.0 * n + 1.0);
    const double G = GammaOnePlus(a1);
    const double b = fit.m_dIntercept;
    const double V = in.m_dDensity * std::pow(10.0, b);
    out.m_dDaCapacity = std::pow(10.0, b);
    out.m_dDaVolume = V;
    out.m_dDaVolumeError = (std::pow(10.0, fit.m_dInterceptError) - 1.0) * V;
    // A flat line (slope 0) has no energy and no distribution: they stay 0.
    if (fit.m_dSlope != 0.0 && in.m_dTemperature != 0.0) {
        const double E0 =
            kEnergyFactor * in.m_dTemperature / std::pow(kLn10 * std::fabs(fit.m_dSlope), 1.0 / n) / in.m_dAffinity;
        out.m_dDaEnergy = E0;
        const double q = E0 / 8969.0;
        const double q3 = std::cbrt(q);
        out.m_dDaModeWidth = 2.0 * std::cbrt(std::pow(a2, 1.0 / n) / q);
        out.m_dDaPeakHeight = ((3.0 * n + 1.0) * V / 2.0) * std::pow(a1, 1.0 / (3.0 * n)) * std::exp(-a1) * q3;
        out.m_dDaCharWidth = 2.0 * std::cbrt(1.0 / q) / G;
        out.m_dDaArea = 2.0e4 * V * q3 * G;
        const double k = std::pow(1.0 / q, n);
        double w = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double y = in.m_quantity[i];
            double h = 0.0;
            if (y > 0.0 && V > 0.0 && in.m_dDensity * y < V) {
                const double theta = in.m_dDensity * y / V;
                w = 2.0 * std::pow(-k / std::log(theta), 1.0 / (3.0 * n));
                const double half = w / 2.0;
                h = 3.0 * n * V * k * std::pow(half, -(3.0 * n + 1.0)) * std::exp(-k * std::pow(half, -3.0 * n)) / 2.0;
            } else if (y == 0.0) {
                // No quantity: the width 0 and no distribution value.
                w = 0.0;
            }
            if (!std::isfinite(h))
                h = 0.0;
            out.m_daWidth[i] = w;
            out.m_daDistribution[i] = h;
        }
    }
    exponent.m_dLastExponent = n;
    return true;
}

bool CalculateDataSet(const SDubininInput& in, SDubininResults& out, SDubininExponent& exponent,
                      CReportErrorList& errors, WORD nMethods)
{
    if (in.GetCount() < 3) {
        errors.AddError(CStr(kLessThanThree));
        return false;
    }
    if (in.m_wAstakhov != 0)
        nMethods |= kMethodAstakhov;
    if (in.m_wRadushkevich != 0)
        nMethods |= kMethodRadushkevich;
    // The Radushkevich pass fills the logarithms of every point; without it
    // they are filled here (the Astakhov pass leaves them when it fails).
    if ((nMethods & kMethodRadushkevich) == 0)
        FillLogQuantities(in, out, in.GetCount() < out.m_nCount ? in.GetCount() : out.m_nCount);
    const bool da = (nMethods & kMethodAstakhov) != 0 && CalculateAstakhov(in, out, exponent, errors);
    const bool dr = (nMethods & kMethodRadushkevich) != 0 && CalculateRadushkevich(in, out, errors);
    bool ok = true;
    if (in.m_wAstakhov != 0)
        ok = da;
    if (in.m_wRadushkevich != 0)
        ok = ok && dr;
    return ok;
}

} // namespace NDubinin
