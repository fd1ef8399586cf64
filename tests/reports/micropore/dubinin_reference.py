#!/usr/bin/python3
# Independent Dubinin-Radushkevich and Dubinin-Astakhov results of a
# measured isotherm for the tests: numpy's polyfit and corrcoef for the
# lines, scipy's gamma function and a bounded scalar search for the best
# exponent.
#
# usage: dubinin_reference.py FILE P0 LOW HIGH T D SIGMA BETA N
#   FILE a measured isotherm (pressure in bar, loading in mmol/g); P0 the
#   saturation pressure in bar; N the DA exponent to evaluate.
# prints, one per line:
#   DR: count slope intercept |r| W0 V E0 area
#   DA: slope intercept |r| W0 V E0 mode peak charwidth area best-n best-|r|
#   then per point: x y w h
import json
import sys

import numpy as np
from scipy import optimize, special

NA = 6.02214129e23
STP = 22.414


def main():
    path, p0, low, high, T, D, sigma, beta, n = sys.argv[1:10]
    p0, low, high, T, D, sigma, beta, n = map(float, (p0, low, high, T, D, sigma, beta, n))
    with open(path) as f:
        rows = json.load(f)["isotherm_data"]
    pts = []
    last = -1.0
    for r in rows:
        if r["pressure"] < last:
            break
        last = r["pressure"]
        pts.append((r["pressure"] / p0, r["loading"] * STP))
    x = np.array([p[0] for p in pts])
    y = np.array([p[1] for p in pts])
    m = (x >= low) & (x <= high)
    L = np.log10(1.0 / x[m])
    Y = np.log10(y[m])

    a, b = np.polyfit(L ** 2, Y, 1)
    r = abs(np.corrcoef(L ** 2, Y)[0, 1])
    W0 = 10.0 ** b
    E0 = 2.303 * 0.00831441 * T / np.sqrt(2.303 * abs(a)) / beta
    print(int(m.sum()), repr(a), repr(b), repr(r), repr(W0), repr(D * W0), repr(E0),
          repr(sigma * W0 * NA / 2.2414e22))

    a, b = np.polyfit(L ** n, Y, 1)
    r = abs(np.corrcoef(L ** n, Y)[0, 1])
    W0 = 10.0 ** b
    V = D * W0
    E0 = 2.303 * 0.00831441 * T / (2.303 * abs(a)) ** (1.0 / n) / beta
    q = E0 / 8969.0
    a1 = (3 * n + 1) / (3 * n)
    a2 = 3 * n / (3 * n + 1)
    G = special.gamma(a1)
    mode = 2 * (a2 ** (1 / n) / q) ** (1 / 3)
    peak = (3 * n + 1) * V / 2 * a1 ** (1 / (3 * n)) * np.exp(-a1) * q ** (1 / 3)
    charw = 2 * (1 / q) ** (1 / 3) / G
    area = 2e4 * V * q ** (1 / 3) * G

    def negr(e):
        return -abs(np.corrcoef(L ** e, Y)[0, 1])

    best = optimize.minimize_scalar(negr, bounds=(1.0, 10.0), method="bounded", options={"xatol": 1e-9})
    print(repr(a), repr(b), repr(r), repr(W0), repr(V), repr(E0), repr(mode), repr(peak), repr(charw), repr(area),
          repr(best.x), repr(-best.fun))
    k = (1 / q) ** n
    w = 0.0
    for xi, yi in zip(x, y):
        h = 0.0
        if D * yi < V and yi > 0:
            w = 2 * (-k / np.log(D * yi / V)) ** (1 / (3 * n))
            h = 3 * n * V * k * (w / 2) ** (-(3 * n + 1)) * np.exp(-k * (w / 2) ** (-3 * n)) / 2
        print(repr(xi), repr(yi), repr(w), repr(h))


main()
