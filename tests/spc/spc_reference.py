#!/usr/bin/python3
"""Reference values of a sample's BET and Langmuir results for the
process-control tests, independent of the C++ code.

Reads cases from the file named by the first argument, one a line:
"name sigma density po low high x1 q1 x2 q2 ..." with the adsorption points
as relative pressure x and quantity q (cm3/g STP per gram), the saturation
pressure po (mmHg) and the BET fit range [low, high] of relative pressure.

BET: y = x / ((1 - x) q) against x over the points in the range, fitted by
numpy.polyfit; area = sigma N_A / ((s + i) 22414 cm3/mol 1e18 nm2/m2),
C = (s + i) / i, Qm = 1 / (s + i), r from scipy.stats.linregress.
Langmuir: y = p / q against p = x po (mmHg) over every point, area = sigma
N_A / (22414e18 s), Vm = 1 / s, b = s / i, r likewise.
Equivalent particle size (angstrom): 6 / (area density) x 10000, 0 when
area x density is 0.

Writes one line per case: "name bet_area C Qm r_bet lang_area b Vm r_lang
size", each number with 17 significant digits.
"""
import sys

import numpy as np
from scipy import stats

AVOGADRO = 6.02214129e23
MOLAR_NM2 = 2.2414e22


def main():
    for line in open(sys.argv[1]):
        fields = line.split()
        if not fields:
            continue
        name = fields[0]
        sigma, density, po, low, high = (float(v) for v in fields[1:6])
        points = np.array([float(v) for v in fields[6:]]).reshape(-1, 2)
        x = points[:, 0]
        q = points[:, 1]

        keep = (x >= low) & (x <= high) & (x < 1.0)
        bx = x[keep]
        by = bx / ((1.0 - bx) * q[keep])
        s, i = np.polyfit(bx, by, 1)
        r_bet = stats.linregress(bx, by).rvalue
        bet_area = sigma * AVOGADRO / ((s + i) * MOLAR_NM2)
        c = (s + i) / i
        qm = 1.0 / (s + i)

        p = x * po
        ly = p / q
        ls, li = np.polyfit(p, ly, 1)
        r_lang = stats.linregress(p, ly).rvalue
        lang_area = sigma * AVOGADRO / (MOLAR_NM2 * ls)
        vm = 1.0 / ls
        b = ls / li

        product = bet_area * density
        size = 6.0 / product * 10000.0 if product != 0 else 0.0
        out = [bet_area, c, qm, r_bet, lang_area, b, vm, r_lang, size]
        print(name, " ".join("%.17g" % v for v in out))


main()
