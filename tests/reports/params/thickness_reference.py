#!/usr/bin/python3
"""Thicknesses of the default thickness-curve equations over a grid of
relative pressures, for EquationTest: one line "kind x t" each, t with 17
significant digits, -1 where the formula has no finite real value.

The closed forms are evaluated directly; the Broekhoff-de Boer thickness is
the root of (log10 x - C1 e^(C2 t)) t^2 - C0 bracketed and found by
scipy.optimize.brentq (to 1e-14), independently of any Newton iteration.
"""
import math

import numpy as np
from scipy.optimize import brentq

HALSEY = (-5.0, 3.54, 0.333)
HARKINS = (13.99, 0.034, 0.5)
CARBON = (0.88, 6.45, 2.98)
BDB = (-16.11, 0.1682, -0.1137)
KJS = (60.65, 0.03071, 0.3968)


def halsey(x):
    if x < 1e-10:
        return 0.0
    if x >= 1:
        return -1.0
    c0, c1, c2 = HALSEY
    return c1 * (c0 / math.log(x)) ** c2


def inverse_log_power(c, x):
    if x < 1e-10:
        return 0.0
    d = c[1] - math.log10(x)
    if d <= 0:
        return -1.0
    return (c[0] / d) ** c[2]


def carbon(x):
    c0, c1, c2 = CARBON
    return c0 * x * x + c1 * x + c2


def bdb(x):
    c0, c1, c2 = BDB
    L = math.log10(x) if x > 1e-10 else -10.0
    f = lambda t: (L - c1 * math.exp(c2 * t)) * t * t - c0
    # f(0) = -c0 > 0 and f falls below 0 for large t while L < 0.
    if L >= 0:
        return -1.0
    return brentq(f, 1e-9, 1e4, xtol=1e-14, rtol=1e-15)


xs = [0.0, 1e-12, 1e-11, 1e-10, 2e-10] + list(np.logspace(-9, -0.0005, 60)) + \
     [0.05, 0.1, 0.3, 0.5, 0.7, 0.9, 0.95, 0.99, 0.999, 1.0, 1.05, 1.2]
for x in xs:
    x = float(x)
    print("0 %.17g %.17g" % (x, halsey(x)))
    print("1 %.17g %.17g" % (x, inverse_log_power(HARKINS, x)))
    print("2 %.17g %.17g" % (x, carbon(x)))
    print("5 %.17g %.17g" % (x, inverse_log_power(KJS, x)))
    if x < 1:
        print("3 %.17g %.17g" % (x, bdb(x)))
