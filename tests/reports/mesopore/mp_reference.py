#!/usr/bin/python3
"""Reference MP-method distributions for MPMethodReportTypeTest, independent
of the C++ code.

Reads cases from the file named by the first argument, one a line:
"name d t1 q1 t2 q2 ..." (thicknesses in angstrom, quantities in cm3/g STP
per gram, d the density conversion factor). The chain of steepest ascent
from the origin is followed (the first of equal slopes wins); boundaries are
0, t1, then multiples of 0.2 from the first above t1 up to the last chain
point. The chain points of the cases lie on those boundaries, so the
quantities there are the chain's own (numpy.interp). Writes one line per
case: "name c S0 total_area total_volume radius" followed by the eight
arrays A1 .. A8 of c values each, 17 significant digits.
"""
import math
import sys

import numpy as np

for line in open(sys.argv[1]):
    fields = line.split()
    if not fields:
        continue
    name = fields[0]
    d = float(fields[1])
    values = np.array([float(v) for v in fields[2:]]).reshape(-1, 2)
    T = np.concatenate(([0.0], values[:, 0]))
    Q = np.concatenate(([0.0], values[:, 1]))
    chain = []
    cur = 0
    while cur < len(T) - 1:
        slopes = (Q[cur + 1:] - Q[cur]) / (T[cur + 1:] - T[cur])
        j = int(np.argmax(slopes))
        if not slopes[j] > 0:
            break
        cur = cur + 1 + j
        chain.append((T[cur], Q[cur]))
    chain = np.array(chain)
    t1, tlast = chain[0, 0], chain[-1, 0]
    first = math.floor(t1 / 0.2 + 1) * 0.2
    t = [0.0, t1]
    k = 0
    while first + 0.2 * k <= tlast + 1e-9:
        t.append(round(first + 0.2 * k, 9))
        k += 1
    t = np.array(t)
    q = np.concatenate(([0.0], np.interp(t[1:], chain[:, 0], chain[:, 1])))
    S = 1e4 * d * np.diff(q) / np.diff(t)
    c = len(S)
    A1 = np.concatenate(([0.0], S[:-1] - S[1:]))
    A7 = t[1:]
    A8 = (t[:-1] + t[1:]) / 2
    width = np.concatenate(([1.0], np.diff(A7)))
    A2 = np.cumsum(A1)
    A3 = np.where(np.arange(c) > 0, A1 / width, 0.0)
    A4 = 1e-4 * A1 * A8
    A4[0] = 0.0
    A5 = np.cumsum(A4)
    A6 = np.where(np.arange(c) > 0, A4 / width, 0.0)
    radius = 1e4 * A5[-1] / A2[-1] if A2[-1] != 0 else 0.0
    out = [S[0], A2[-1], A5[-1], radius]
    for a in (A1, A2, A3, A4, A5, A6, A7, A8):
        out.extend(a)
    print(name, c, " ".join("%.17g" % v for v in out))
