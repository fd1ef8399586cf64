/*
 * Turns pressures, volumes and temperatures into gas amounts at standard conditions, and corrects
 * gauge pressures for a tube with different temperatures at its ends. The free-space functions
 * first split the space into a warm and a cold part, then sum the gas in each, either with a
 * linear correction or with compressibility factors from the model. Shared helpers stay in
 * extended precision so that the public wrappers round the finished result.
 */
#include "gas/GasFormulas.h"

#include <cmath>

#include "numerics/Table2D.h"

using namespace NGasFormulas;

namespace {

// The formulas are evaluated in extended precision and rounded once at the
// end; the constants are the double values above, widened.
using Real = long double;

constexpr Real kT0 = static_cast<Real>(kStandardTemperature);
constexpr Real kP0 = static_cast<Real>(kStandardPressure);

// Taken to standard conditions: times 273.15, divided by 760.
Real ToStandard(Real value)
{
    return value * kT0 / kP0;
}

} // namespace

double NGasFormulas::GuardedCompressibility(const Table2D& model, double pressure, double temperature)
{
    // The guard keeps the later divisions by Z well defined: an entry of 0 or NaN yields 1, which
    // is the ideal gas.
    const double z = model.LookupWithFallback(pressure, temperature, nullptr);
    // Not greater than 0 (NaN included) counts as missing.
    return z > 0.0 ? z : 1.0;
}

double ClampToRange(double v, double lo, double hi)
{
    // The upper limit is applied first, so the lower one wins when they cross. A NaN v fails both
    // comparisons and comes back as NaN.
    const double m = v > hi ? hi : v;
    return lo > m ? lo : m;
}

double FreespaceColdPart(double Fw, double Fc, double Tw, double Tc)
{
    if (std::fabs(Tc - Tw) < kTemperatureTolerance)
        return Fc;
    // The cold part h must satisfy (Fc - h) + h x Tc / Tw = Fw. With Fw 30, Fc 90, Tw 300 and Tc
    // 75, h is 60 / 0.75 = 80, and 10 + 80 x 0.25 gives back 30. The tolerance test above keeps
    // the divisor away from 0.
    const Real e = (Real(Fc) - Fw) / (1 - Real(Tc) / Tw);
    return ClampToRange(static_cast<double>(e), 0.0, Fc);
}

namespace {

Real AmountTerm(Real Fc, Real h, Real P, Real alpha, Real c, Real k)
{
    return (P / kT0) * (Fc - k * h + P * h * alpha * (1 - c));
}

Real RealGasAmount(double Fw, double Fc, double P, double Tw, double Tc, const Table2D& model)
{
    const Real h = FreespaceColdPart(Fw, Fc, Tw, Tc);
    const Real zWarm = GuardedCompressibility(model, P, Tw);
    const Real zCold = GuardedCompressibility(model, P, Tc);
    return ToStandard((Real(P) / kT0) * ((Fc - h) / zWarm + h / zCold));
}

} // namespace

double FreespaceAmountTerm(double Fc, double h, double P, double alpha, double c, double k)
{
    return static_cast<double>(AmountTerm(Fc, h, P, alpha, c, k));
}

double FreespaceGasAmount(double Fw, double Fc, double P, double Tc, double alpha, double c, double k)
{
    const double h = FreespaceColdPart(Fw, Fc, kWarmReferenceTemperature, Tc);
    // Tc of exactly 170 still keeps both corrections. Above it the term reduces to Fc + P h alpha.
    if (Tc > kCryogenicThreshold) {
        c = 0.0;
        k = 0.0;
    }
    return static_cast<double>(ToStandard(AmountTerm(Fc, h, P, alpha, c, k)));
}

double FreespaceRealGasAmount(double Fw, double Fc, double P, double Tw, double Tc, const Table2D& model)
{
    return static_cast<double>(RealGasAmount(Fw, Fc, P, Tw, Tc, model));
}

double AddFreespaceAmount(double a, double Fw, double Fc, double P, double Tw, double Tc, const Table2D& model)
{
    // Adds to the unrounded helper result; going through FreespaceRealGasAmount would round before
    // the sum and could change the last digit.
    return static_cast<double>(RealGasAmount(Fw, Fc, P, Tw, Tc, model) + a);
}

double AbsoluteAmountAdsorbed(double a, double Fw, double Fc, double P, double Tw, double Tc,
                              const Table2D& model, double Vm)
{
    const Real d = a - RealGasAmount(Fw, Fc, P, Tw, Tc, model);
    const double zRaw = model.LookupWithFallback(P, Tc, nullptr);
    // GuardedCompressibility is not used here, because a missing Z must skip the scaling rather
    // than count as 1. The free-space amount already taken off did use 1 in that case.
    if (!(zRaw > 0.0) || !(Tc > 0.0))
        return static_cast<double>(d);
    const Real m = Real(P) * Vm * kT0;
    const Real z = model.LookupWithFallback(P, Tc, nullptr);
    // The subtracted fraction is the gas density times Vm. At 760 mmHg, 273.15 K, Z = 1 and Vm =
    // 2241.4 it is 0.1, so d = 9 becomes 10.
    return static_cast<double>(d * 1 / (1 - m / (z * static_cast<Real>(kMolarVolumeSTP) * Tc * kP0)));
}

double GasAmountInVolume(double P, double V, double T, const Table2D& model)
{
    const Real z = GuardedCompressibility(model, P, T);
    return static_cast<double>(ToStandard(Real(P) * V / (T * z)));
}

double ThermalTranspirationPressure(double P, double D, double sigma, double Ts, double Tm)
{
    // The negated comparisons also catch NaN, which a plain "<= 0" test would let through.
    if (!(P > 0.0) || !(Ts > 0.0) || !(Tm > 0.0))
        return P;
    const Real tAverage = (Real(Ts) + Tm) / 2;
    const Real x = Real(P) * D * sigma * sigma * 1000 / (static_cast<Real>(2.33) * tAverage);
    const Real r = (static_cast<Real>(2.5) * x + 1) / (static_cast<Real>(2.0) * x + 1);
    const Real q = static_cast<Real>(0.033) * x * x + static_cast<Real>(0.245) * x + r;
    // As x nears 0, q nears 1 and the result nears P x sqrt(Ts / Tm), half of P for 75 K against
    // 300 K. As x grows, q grows and the correction fades. Equal temperatures give P at any x.
    return static_cast<double>(P * (1 - (1 - std::sqrt(Real(Ts) / Tm)) / q));
}
