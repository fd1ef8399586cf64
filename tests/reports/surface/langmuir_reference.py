#!/usr/bin/python3
"""Reference Langmuir fits for LangmuirReportTypeTest, independent of the
C++ code.

Reads cases from the file named by the first argument, one a line:
"name sigma low high p1 q1 p2 q2 ..." (absolute pressures in mmHg, quantities
in cm3/g STP). The points whose pressure lies in [low, high] are fitted:
y = p / q against p by scipy.stats.linregress. Writes one line per case:
"name slope se_slope intercept se_intercept r area area_err vm k" with 17
significant digits; area = sigma * N_A / (22414 cm3/mol * 1e18 nm2/m2 *
slope), vm = 1 / slope, k = slope / intercept.
"""
import sys

import numpy as np
from scipy import stats

AVOGADRO = 6.02214129e23
MOLAR_NM2 = 2.2414e22

for line in open(sys.argv[1]):
    fields = line.split()
    if not fields:
        continue
    name = fields[0]
    sigma, low, high = (float(v) for v in fields[1:4])
    values = np.array([float(v) for v in fields[4:]]).reshape(-1, 2)
    p = values[:, 0]
    q = values[:, 1]
    keep = (p >= low) & (p <= high)
    x = p[keep]
    y = x / q[keep]
    fit = stats.linregress(x, y)
    # numpy's own least squares as a second opinion on the line.
    slope, intercept = np.polyfit(x, y, 1)
    assert abs(slope - fit.slope) <= 1e-9 * abs(slope)
    area = sigma * AVOGADRO / (MOLAR_NM2 * fit.slope)
    area_err = area * fit.stderr / fit.slope
    out = [fit.slope, fit.stderr, fit.intercept, fit.intercept_stderr, fit.rvalue, area, area_err,
           1.0 / fit.slope, fit.slope / fit.intercept]
    print(name, " ".join("%.17g" % v for v in out))
