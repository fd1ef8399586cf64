#pragma once
// Gas amounts, free-space terms and the thermal-transpiration correction.
//
// Units: pressures in mmHg, temperatures in K, volumes in cm³, gas amounts
// in cm³ at standard conditions (273.15 K, 760 mmHg; 22414 cm³ per mole).
// "Taken to standard conditions" means multiplied by 273.15 and divided by
// 760, in that order.
//
// The real-gas forms read the compressibility factor Z(P, T) from the fluid
// property model through LookupWithFallback (pressure first); a value that is
// not greater than 0 counts as missing and 1 is used, so an empty model gives
// the ideal gas.
//
// Every function is pure and never fails. The arithmetic runs in extended
// precision (long double) in the order written below and is rounded to a
// double once, at the end: isotherm points and reports are compared to the
// last digit.
class Table2D;

namespace NGasFormulas {

inline constexpr double kStandardTemperature = 273.15;    // K
inline constexpr double kStandardPressure = 760.0;        // mmHg
inline constexpr double kMolarVolumeSTP = 22414.0;        // cm³ STP per mole
inline constexpr double kWarmReferenceTemperature = 298.0;  // K
inline constexpr double kCryogenicThreshold = 170.0;      // K
inline constexpr double kTemperatureTolerance = 0.000001; // K

// Z(P, T) of the model with the guard: a value not greater than 0 gives 1.
double GuardedCompressibility(const Table2D& model, double pressure, double temperature);

} // namespace NGasFormulas

// v limited to [lo, hi]; with hi below lo the result is lo.
double ClampToRange(double v, double lo, double hi);

// The share of the free space that lies at the cold temperature: Fc when the
// two temperatures agree within 0.000001 K, else (Fc - Fw) / (1 - Tc / Tw)
// limited to [0, Fc].
double FreespaceColdPart(double Fw, double Fc, double Tw, double Tc);

// (P / 273.15) x (Fc - k h + P h alpha (1 - c)): the ideal-gas free-space
// amount before it is taken to standard conditions.
double FreespaceAmountTerm(double Fc, double h, double P, double alpha, double c, double k);

// Gas held by the free space, ideal gas with the linear non-ideality
// correction. The cold part uses the warm reference 298 K; above 170 K the
// correction fraction c and the free-space factor k play no part.
double FreespaceGasAmount(double Fw, double Fc, double P, double Tc, double alpha, double c, double k);

// Gas held by the free space, real gas: the warm part divided by Z(P, Tw),
// the cold part by Z(P, Tc).
double FreespaceRealGasAmount(double Fw, double Fc, double P, double Tw, double Tc, const Table2D& model);

// a plus FreespaceRealGasAmount.
double AddFreespaceAmount(double a, double Fw, double Fc, double P, double Tw, double Tc, const Table2D& model);

// The absolute amount adsorbed from the excess amount a: the free-space gas
// is taken off and the result scaled by 1 / (1 - gas density x Vm). Without
// a positive Z(P, Tc), or with Tc not above 0, the amount less the
// free-space gas.
double AbsoluteAmountAdsorbed(double a, double Fw, double Fc, double P, double Tw, double Tc,
                              const Table2D& model, double Vm);

// Gas in a volume V at P and T: P V / (T Z(P, T)) at standard conditions.
double GasAmountInVolume(double P, double V, double T, const Table2D& model);

// The pressure at a sample at Ts when the gauge at Tm reads P through a tube
// of diameter D, for gas molecules of hard-sphere diameter sigma. P comes
// back unchanged when P, Ts or Tm is not above 0.
double ThermalTranspirationPressure(double P, double D, double sigma, double Ts, double Tm);
