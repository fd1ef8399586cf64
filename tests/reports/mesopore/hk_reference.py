#!/usr/bin/python3
# Independent Horvath-Kawazoe widths of an isotherm for the tests: the model
# equations solved for l by bracketing root search (scipy brentq) instead of
# the program's stepping search, the Saito-Foley coefficients from Pochhammer
# symbols instead of the recursion.
#
# usage: hk_reference.py MODEL T FILE LOW HIGH
#   MODEL 0 slit, 1 cylinder, 2 sphere; FILE a measured isotherm (bar, mmol/g)
# prints: N slit-factor cylinder-factor lowest-p, the point count, then per
# point: x y width (0 when skipped)
import json
import math
import sys

import numpy as np
from scipy import optimize, special

NA = 6.02214129e23
R = 8.31441e7
MC2 = 8.183e-7

# default pair: Carbon-Graphite (Ross/Olivier) and N2
dA, sA, NsA, aA, xA = 3.4, 2.918, 3.845e15, 1.02e-24, 1.05e-29
dG, sG, NsG, aG, xG = 3.0, 2.574, 6.71e14, 1.76e-24, 3.6e-29


def main():
    model = int(sys.argv[1])
    T = float(sys.argv[2])
    with open(sys.argv[3]) as f:
        data = json.load(f)
    low, high = float(sys.argv[4]), float(sys.argv[5])
    rows = data["isotherm_data"]
    # adsorption branch: rising pressures from the start
    pts = []
    last = -1.0
    for r in rows:
        if r["pressure"] < last:
            break
        last = r["pressure"]
        x = r["pressure"] * 750.0616827 / 760.0
        y = r["loading"] * 22.414
        if low <= x <= high and y >= 0:
            pts.append((x, y))
    AA = 6 * MC2 * aA * aG / (aA / xA + aG / xG)
    AG = 1.5 * MC2 * xG * aG
    Ncm = NsA * AA + NsG * AG
    N = Ncm * 1e32
    d0 = (dA + dG) / 2
    s = (sA + sG) / 2
    slit_f = N * NA / (T * R * s**4)
    cyl_f = N * 3 * 3.14159265 * NA / (T * 4 * R * d0**4)
    k = np.arange(50)
    alpha = (special.poch(5.5, k) / special.factorial(k)) ** 2
    beta = (special.poch(2.5, k) / special.factorial(k)) ** 2

    def slit(l):
        u = l - d0
        return slit_f / (l - 2 * d0) * (s**4 / (3 * u**3) - s**10 / (9 * u**9) - s**4 / (3 * d0**3) + s**10 / (9 * d0**9))

    def cyl(l):
        x = d0 / (l / 2)
        terms = (1 - x) ** (2 * k) * (21 * alpha * x**10 / 32 - beta * x**4) / (k + 1)
        total = 0.0
        for t in terms:
            total += t
            if abs(t / total) < 1e-7:
                break
        return cyl_f * total

    def sphere(l):
        y = (l - d0) / l
        n1 = 4 * math.pi * NsA * l**2
        n2 = 4 * math.pi * NsG * (l - d0) ** 2
        g = 6 * NA * 1e32 * (n1 * AA / (4 * d0**6) + n2 * AG / (4 * dG**6)) * l**3 / ((l - d0) ** 3 * R * T)
        r = d0 / l
        return g * (r**12 * ((1 / (1 - y) ** 9 - 1 / (1 + y) ** 9) / 90 + (1 / (1 + y) ** 8 - 1 / (1 - y) ** 8) / 80)
                    - r**6 * ((1 / (1 - y) ** 3 - 1 / (1 + y) ** 3) / 12 + (1 / (1 + y) ** 2 - 1 / (1 - y) ** 2) / 8))

    f = [slit, cyl, sphere][model]
    lmin = 2 * d0 * 1.001
    lowest = math.exp(f(lmin))
    print("%.12e %.12e %.12e %.12e" % (Ncm, slit_f, cyl_f, lowest))
    print(len(pts))
    for x, y in pts:
        w = 0.0
        if lowest <= x <= 0.99999988:
            hi = lmin * 1.5
            while f(hi) < math.log(x):
                hi *= 2
            w = optimize.brentq(lambda l: f(l) - math.log(x), lmin, hi, xtol=1e-12) - dA
        print("%.12e %.12e %.12e" % (x, y, w))


main()
