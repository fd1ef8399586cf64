#!/usr/bin/python3
"""Reference t-plot fits for TPlotReportTypeTest, independent of the C++
code.

Reads cases from the file named by the first argument, one a line:
"name c0 c1 c2 low high f d total rlow rhigh p1 q1 p2 q2 ..." (relative
pressures, quantities in cm3/g STP per gram); points outside the relative
pressure range [rlow, rhigh] are left out first. Thicknesses come from the Harkins-Jura
curve t = (c0 / (c1 - log10 p)) ** c2 in angstrom; the points with
low <= t <= high and q >= 0 are fitted, q against t, by
scipy.stats.linregress. Writes one line per case:
"name n slope se_slope intercept se_intercept r external micro_volume
micro_area" with 17 significant digits; external = slope * d * 1e4 / f,
micro_volume = intercept * d, micro_area = total - external.
"""
import sys

import numpy as np
from scipy import stats

for line in open(sys.argv[1]):
    fields = line.split()
    if not fields:
        continue
    name = fields[0]
    c0, c1, c2, low, high, f, d, total, rlow, rhigh = (float(v) for v in fields[1:11])
    values = np.array([float(v) for v in fields[11:]]).reshape(-1, 2)
    values = values[(values[:, 0] >= rlow) & (values[:, 0] <= rhigh)]
    p = values[:, 0]
    q = values[:, 1]
    t = (c0 / (c1 - np.log10(p))) ** c2
    keep = (t >= low) & (t <= high) & (q >= 0)
    fit = stats.linregress(t[keep], q[keep])
    slope, intercept = np.polyfit(t[keep], q[keep], 1)
    assert abs(slope - fit.slope) <= 1e-9 * abs(slope)
    external = fit.slope * d * 1e10 / (f * 1e6)
    out = [fit.slope, fit.stderr, fit.intercept, fit.intercept_stderr, fit.rvalue, external,
           fit.intercept * d, total - external]
    print(name, int(keep.sum()), " ".join("%.17g" % v for v in out))
