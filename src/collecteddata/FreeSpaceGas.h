#pragma once
// The gas held by the free space of a sample tube, and the free space itself
// from the tube's values, its zone volumes or the total free space.
//
// Free-space values are volumes reduced to 273.15 K, so the gas a free space
// F holds at P mmHg is F x P / 760 cm³ STP. W is the warm free space (the
// whole tube at ambient temperature), C the cold one (the bath raised).
// Pressures are in mmHg, temperatures in kelvin. Everything is computed in
// doubles in the order written here; none of these functions fails, and a
// temperature of 0 (or a cold-zone denominator of 0) gives what IEEE
// arithmetic gives: callers pass positive temperatures.

// x x 273.15 / 760.
double ToStandardVolume(double x);

// V x P x (alpha x P + 1) / 760: the whole free space counted cold.
double FreeSpaceGasSimple(double V, double P, double alpha);

// The unadsorbed gas in the free space at P, in cm³ STP:
//   h = C when T >= 278, else (C - W) / (1 - T / 298) (the cold-zone share);
//   above 170 K (strictly) kappa and phi count as 0;
//   ToStandardVolume(P / 273.15 x (C - phi h + P h alpha (1 - kappa))).
// alpha is the non-ideality factor per mmHg, kappa the non-ideality
// correction, phi the free-space factor.
double FreeSpaceGas(double W, double C, double P, double T, double alpha, double kappa, double phi);

// FreeSpaceGasSimple(C, P, alpha) with the simple flag, else FreeSpaceGas.
double SelectFreeSpaceGas(double W, double C, double P, double T, double alpha, double kappa, double phi,
                          bool bSimple);
// A plus, and A less, SelectFreeSpaceGas.
double AddFreeSpaceGas(double A, double W, double C, double P, double T, double alpha, double kappa, double phi,
                       bool bSimple);
double SubtractFreeSpaceGas(double A, double W, double C, double P, double T, double alpha, double kappa,
                            double phi, bool bSimple);

// The free space of a tube with its own free-space values FW and FC that
// holds a sample of volume Vs: warm = FW - Vs x 273.15 / Tw,
// cold = FC - Vs x 273.15 / Tc.
void FreeSpaceFromTubeValues(double& warm, double& cold, double FW, double FC, double Vs, double Tw, double Tc);
// The free space from the tube's warm-zone and cold-zone volumes (cm³):
//   w = Vw x 273.15 / 298, c = (Vc - Vs) x 273.15 / Tc,
//   warm = c x Tc / 298 + w, cold = w + c.
void FreeSpaceFromTubeVolumes(double& warm, double& cold, double Vw, double Vc, double Vs, double Tc);
// Warm 0; cold = F less the sample's volume m / rho reduced from T (nothing
// when rho or T is 0).
void FreeSpaceFromTotal(double& warm, double& cold, double mass, double density, double T, double F);
// FreeSpaceFromTubeVolumes without a sample.
void EmptyTubeFreeSpace(double& warm, double& cold, double Vw, double Vc, double Tc);
