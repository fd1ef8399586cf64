#!/usr/bin/python3
"""Reference BET fits for BETFitTest, independent of the C++ code.

Reads cases from the file named by the first argument, one a line:
"name sigma x1 q1 x2 q2 ..." (the fitted points). Writes one line per case:
"name s se_s i se_i r area area_err C Qm", each number with 17 significant
digits.

The transform y = x / ((1 - x) q) is taken in double precision, as the
program does. Slope and intercept are then solved exactly in rational
arithmetic from those doubles (fractions.Fraction), so the reference stays
right where a double-precision fit loses digits; the standard errors and
the correlation come from scipy.stats.linregress and, for the residuals,
from the exact line.
"""
import math
import sys
from fractions import Fraction

import numpy as np
from scipy import stats

AVOGADRO = 6.02214129e23
MOLAR_NM2 = 2.2414e22


def transform(x, q):
    d = (1.0 - x) * q
    if abs(d) < 1e-30:
        d = 1e-30
    return x / d


def exact_line(xs, ys):
    fx = [Fraction(v) for v in xs]
    fy = [Fraction(v) for v in ys]
    n = len(fx)
    sx = sum(fx)
    sy = sum(fy)
    sxx = sum(v * v for v in fx)
    sxy = sum(a * b for a, b in zip(fx, fy))
    d = n * sxx - sx * sx
    if d == 0:
        return Fraction(0), Fraction(0), d
    return (n * sxy - sx * sy) / d, (sxx * sy - sx * sxy) / d, d


def main():
    for line in open(sys.argv[1]):
        parts = line.split()
        if not parts:
            continue
        name = parts[0]
        sigma = float(parts[1])
        vals = [float(v) for v in parts[2:]]
        xs = vals[0::2]
        ys = [transform(x, q) for x, q in zip(xs, vals[1::2])]
        n = len(xs)
        s, i, d = exact_line(xs, ys)
        fx = [Fraction(v) for v in xs]
        fy = [Fraction(v) for v in ys]
        if n > 2 and d != 0:
            ssr = sum((b - s * a - i) ** 2 for a, b in zip(fx, fy))
            var = ssr / (n - 2)
            mean = sum(fx) / n
            sxxc = sum((a - mean) ** 2 for a in fx)
            se_s = math.sqrt(var / sxxc)
            se_i = math.sqrt(var * (Fraction(1, n) + mean * mean / sxxc))
        else:
            se_s = se_i = 0.0
        xa = np.array(xs)
        ya = np.array(ys)
        r = 0.0
        if np.var(xa) * np.var(ya) > 0:
            r = stats.linregress(xa, ya).rvalue
        sf = float(s)
        if_ = float(i)
        total = float(s + i)
        if i == 0 or s + i == 0:
            area = err = c = qm = 0.0
        else:
            area = sigma * AVOGADRO / (total * MOLAR_NM2)
            err = math.hypot(se_s, se_i) * area / total
            c = float((s + i) / i)
            qm = float(1 / (s + i))
        print(name, " ".join("%.17g" % v for v in (sf, se_s, if_, se_i, r, area, err, c, qm)))


main()
