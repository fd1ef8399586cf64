"""Independent values of the installed gases, from the published equations.

Usage: gas_reference.py GAS T1 T2 ...   (GAS one of Ar, Kr, CO2)
Prints the saturation pressure (mmHg) at each temperature (K), one a line,
then the line "density <factor>" and the line "nonideality <factor>".
"""
import math
import sys

MMHG_PER_PA = 760.0 / 101325.0
R = 8.314462618          # J/(mol K)
R_ATM = 82.057366        # cm3 atm/(mol K)
STP_MOLAR_VOLUME = 22414.0


def wagner(t, tc, pc, a, e):
    theta = 1.0 - t / tc
    return pc * math.exp(tc / t * sum(ai * theta ** ei for ai, ei in zip(a, e)))


def tsonopoulos_b(t, tc, pc_bar, omega):
    tr = t / tc
    f0 = 0.1445 - 0.330 / tr - 0.1385 / tr ** 2 - 0.0121 / tr ** 3 - 0.000607 / tr ** 8
    f1 = 0.0637 + 0.331 / tr ** 2 - 0.423 / tr ** 3 - 0.008 / tr ** 8
    return (f0 + omega * f1) * 83.14462618 * tc / pc_bar


GASES = {
    # Tegeler, Span and Wagner (1999); liquid 1.3954 g/cm3 at 87.3 K
    "Ar": dict(psat=lambda t: wagner(t, 150.687, 4.863e6, (-5.9409785, 1.3553888, -0.46497607, -1.5399043),
                                     (1.0, 1.5, 2.0, 4.5)),
               mass=39.948, liquid=1.3954, bath=87.3, critical=(150.687, 48.63, -0.0022)),
    # sublimation line through the triple point, 11.15 kJ/mol
    "Kr": dict(psat=lambda t: 73530.0 * math.exp(-11150.0 / R * (1.0 / t - 1.0 / 115.775)),
               mass=83.798, liquid=2.413, bath=77.35, critical=(209.48, 55.25, -0.0009)),
    # Span and Wagner (1996); saturated liquid 0.92743 g/cm3 at 273.15 K
    "CO2": dict(psat=lambda t: wagner(t, 304.1282, 7.3773e6, (-7.0602087, 1.9391218, -1.6463597, -3.2995634),
                                      (1.0, 1.5, 2.0, 4.0)),
                mass=44.0095, liquid=0.92743, bath=273.15, critical=(304.1282, 73.773, 0.2239)),
}


def main(argv):
    gas = GASES[argv[0]]
    for text in argv[1:]:
        print("%.10g" % (gas["psat"](float(text)) * MMHG_PER_PA))
    print("density %.10g" % (gas["mass"] / gas["liquid"] / STP_MOLAR_VOLUME))
    b = tsonopoulos_b(gas["bath"], *gas["critical"])
    print("nonideality %.10g" % (-b / (R_ATM * gas["bath"]) / 760.0))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
