#!/usr/bin/python3
"""Reference Temkin and Freundlich fits, independent of the C++ code.

Reads cases from the file named by the first argument, one a line:
"name T p1 q1 p2 q2 ..." (absolute pressure in mmHg, quantity in cm³/g STP,
T in kelvin). Writes two lines per case, each number with 17 significant
digits:
  "temkin name slope intercept r H sigmaH K sigmaK"
    q = slope·ln p + intercept over the points with p > 0;
    H = R·T/slope, K = exp(intercept/slope), σK from the errors of both;
  "freundlich name slope intercept r n sigman K sigmaK"
    log10 q = slope·log10 p + intercept over the points with p, q > 0;
    n = 1/slope, K = 10^intercept, σK = ln 10 · K · σ(intercept).
The line and its standard errors come from scipy.stats.linregress.
"""
import math
import sys

import numpy as np
from scipy import stats

R = 0.00831441


def line(x, y):
    fit = stats.linregress(x, y)
    return fit.slope, fit.intercept, fit.stderr, fit.intercept_stderr, fit.rvalue


def main():
    for raw in open(sys.argv[1]):
        parts = raw.split()
        if not parts:
            continue
        name, t = parts[0], float(parts[1])
        values = np.array([float(v) for v in parts[2:]]).reshape(-1, 2)
        p, q = values[:, 0], values[:, 1]

        keep = p > 0
        s, i, ss, si, r = line(np.log(p[keep]), q[keep])
        h = R * t / s
        sh = R * t * ss / s**2
        k = math.exp(i / s)
        g = si * k / s
        dk = -i * k / s**2 * ss
        sk = math.sqrt(g * g + dk * dk)
        print("temkin", name, *("%.17g" % v for v in (s, i, r, h, sh, k, sk)))

        keep = (p > 0) & (q > 0)
        s, i, ss, si, r = line(np.log10(p[keep]), np.log10(q[keep]))
        k = 10.0**i
        print("freundlich", name,
              *("%.17g" % v for v in (s, i, r, 1.0 / s, ss / s**2, k, math.log(10.0) * k * si)))


main()
