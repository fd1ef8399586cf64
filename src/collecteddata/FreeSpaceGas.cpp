/*
 * Computes the gas that a tube's free space holds, and derives the warm and cold free space from
 * tube values, zone volumes or a total. The functions share no state. Adding and subtracting both
 * go through SelectFreeSpaceGas, so with the same arguments one undoes the other but for rounding.
 */
#include "collecteddata/FreeSpaceGas.h"

namespace {

constexpr double kT0 = 273.15;
constexpr double kP0 = 760.0;
constexpr double kWarmReference = 298.0;
// At and above this temperature the whole cold free space counts as cold.
constexpr double kWholeColdFrom = 278.0;
// Above this temperature the free-space factor and the non-ideality
// correction play no part.
constexpr double kCryogenicUpTo = 170.0;

} // namespace

double ToStandardVolume(double x)
{
    return x * kT0 / kP0;
}

double FreeSpaceGasSimple(double V, double P, double alpha)
{
    return V * P * (alpha * P + 1.0) / kP0;
}

double FreeSpaceGas(double W, double C, double P, double T, double alpha, double kappa, double phi)
{
    // For free spaces made by FreeSpaceFromTubeVolumes the quotient gives back its cold-zone part
    // c: with W = 36.66, C = 115.59 and T = 77 it is 78.92 / 0.7416 = 106.42. The switch at 278 K
    // keeps the divisor away from 0, which it would reach at 298 K.
    const double h = T >= kWholeColdFrom ? C : (C - W) / (1.0 - T / kWarmReference);
    // Exactly 170 K still uses both. With both at 0 the result is P / 760 x (C + P h alpha).
    if (T > kCryogenicUpTo) {
        kappa = 0.0;
        phi = 0.0;
    }
    return ToStandardVolume(P / kT0 * (C - phi * h + P * h * alpha * (1.0 - kappa)));
}

double SelectFreeSpaceGas(double W, double C, double P, double T, double alpha, double kappa, double phi,
                          bool bSimple)
{
    return bSimple ? FreeSpaceGasSimple(C, P, alpha) : FreeSpaceGas(W, C, P, T, alpha, kappa, phi);
}

double AddFreeSpaceGas(double A, double W, double C, double P, double T, double alpha, double kappa, double phi,
                       bool bSimple)
{
    return A + SelectFreeSpaceGas(W, C, P, T, alpha, kappa, phi, bSimple);
}

double SubtractFreeSpaceGas(double A, double W, double C, double P, double T, double alpha, double kappa,
                            double phi, bool bSimple)
{
    return A - SelectFreeSpaceGas(W, C, P, T, alpha, kappa, phi, bSimple);
}

void FreeSpaceFromTubeValues(double& warm, double& cold, double FW, double FC, double Vs, double Tw, double Tc)
{
    warm = FW - Vs * kT0 / Tw;
    cold = FC - Vs * kT0 / Tc;
}

void FreeSpaceFromTubeVolumes(double& warm, double& cold, double Vw, double Vc, double Vs, double Tc)
{
    // With Vw = 10, Vc = 30, Vs = 0 and Tc = 77, w is 9.17 and c is 106.42, so warm is 36.66 and
    // cold 115.59. The warm value equals the whole 40 cm³ reduced from 298 K.
    const double w = Vw * kT0 / kWarmReference;
    const double c = (Vc - Vs) * kT0 / Tc;
    warm = c * Tc / kWarmReference + w;
    cold = w + c;
}

void FreeSpaceFromTotal(double& warm, double& cold, double mass, double density, double T, double F)
{
    // A density or temperature of 0 would divide by 0, so nothing is excluded then and cold is F
    // itself.
    const double excluded = (density == 0.0 || T == 0.0) ? 0.0 : (mass / density) * (kT0 / T);
    warm = 0.0;
    cold = F - excluded;
}

void EmptyTubeFreeSpace(double& warm, double& cold, double Vw, double Vc, double Tc)
{
    FreeSpaceFromTubeVolumes(warm, cold, Vw, Vc, 0.0, Tc);
}
