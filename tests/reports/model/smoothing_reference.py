#!/usr/bin/python3
"""An independent implementation, in numpy, of the low-pressure smoothing and
the smoothed derivative, for PointInterpolatorServicesTest.

Usage: smoothing_reference.py <command> <input file> [arguments]
  smooth <file> <p0>                  prints the result flag and whether the
                                      power law was used, then x y per point
  derivative <file> <asc> <decade>    prints x y per point
  powerlaw <file> <pmin>              prints the result flag, then x y per point
  linefit <file>                      prints r, the weighted slope and intercept
                                      (weights in a third column)
The input file holds one "x y" pair per line. Numbers are printed with 17
significant digits.

The curve through the points is Akima's, with the end conditions and the
clamp of the program's interpolator: two extra knots continue the last
segment's line, the slopes before the first knot are extrapolated linearly,
the cubic is clamped into the range of its segment's end values, and values
outside the knots are the end values. The least-squares lines come from
numpy.polyfit (the weighted one with the square roots of the weights, so
that the squared residuals are weighted) and the correlation coefficient
from numpy.corrcoef.
"""
import math
import sys

import numpy as np

MAX_KNOTS = 2500


class Akima:
    def __init__(self, xs, ys):
        xs = list(xs)
        ys = list(ys)
        count = len(xs)
        stride = (count - 1) // MAX_KNOTS + 1
        kx, ky = [xs[0]], [ys[0]]
        i = 1
        visited = 0
        while i < count:
            visited = i
            if xs[i] > kx[-1]:
                kx.append(xs[i])
                ky.append(ys[i])
                if len(kx) >= MAX_KNOTS - 1:
                    break
            i += stride
        # a thinned table keeps its last point (in place of the last knot
        # when the knots are full)
        if visited != count - 1 and xs[-1] > kx[-1]:
            if len(kx) >= MAX_KNOTS - 1:
                kx[-1], ky[-1] = xs[-1], ys[-1]
            else:
                kx.append(xs[-1])
                ky.append(ys[-1])
        self.single = len(kx) == 1
        if self.single:
            self.y0 = ky[0]
            return
        # two knots continue the line through the last two input knots
        x1, y1, x2, y2 = kx[-2], ky[-2], kx[-1], ky[-1]
        dx = x2 - x1
        s = (y2 - y1) / dx
        for j in (1, 2):
            kx.append(x2 + j * dx)
            ky.append(y1 + s * (x2 + j * dx - x1))
        self.x = np.array(kx)
        self.y = np.array(ky)
        m = np.diff(self.y) / np.diff(self.x)          # segment slopes
        # two extrapolated slopes before and after
        mm = np.empty(len(m) + 4)
        mm[2:-2] = m
        mm[-2] = 2 * mm[-3] - mm[-4]
        mm[-1] = 2 * mm[-2] - mm[-3]
        mm[1] = 2 * mm[2] - mm[3]
        mm[0] = 2 * mm[1] - mm[2]
        n = len(self.x)
        t = np.empty(n)
        for q in range(n):
            w1 = abs(mm[q + 3] - mm[q + 2])
            w2 = abs(mm[q + 1] - mm[q])
            if w1 + w2 == 0:
                t[q] = (mm[q + 1] + mm[q + 2]) / 2
            else:
                t[q] = (w1 * mm[q + 1] + w2 * mm[q + 2]) / (w1 + w2)
        self.t = t
        self.m = m
        self.last_real = n - 3

    def __call__(self, x):
        if self.single:
            return self.y0
        if x < self.x[0]:
            return self.y[0]
        if x > self.x[self.last_real]:
            return self.y[self.last_real]
        r = int(np.searchsorted(self.x, x, side="right"))
        r = min(max(r, 1), len(self.x) - 1)
        h = self.x[r] - self.x[r - 1]
        d = x - self.x[r - 1]
        m = self.m[r - 1]
        t0, t1 = self.t[r - 1], self.t[r]
        y0, y1 = self.y[r - 1], self.y[r]
        y = y0 + t0 * d + (3 * m - 2 * t0 - t1) * d * d / h + (t0 + t1 - 2 * m) * d ** 3 / h ** 2
        return min(max(y, min(y0, y1)), max(y0, y1))


WEIGHTS = [2.9918e-3, 2.0005e-2, 6.1858e-2, 1.2503e-1, 1.8509e-1, 2.1005e-1,
           1.8509e-1, 1.2503e-1, 6.1858e-2, 2.0005e-2, 2.9918e-3]


def line_fit(u, v, w):
    """r of the unweighted line, slope and intercept of the weighted one."""
    u = np.asarray(u)
    v = np.asarray(v)
    if np.all(u == u[0]):
        return 0.0, 0.0, 0.0
    r = 0.0 if np.all(v == v[0]) else float(np.corrcoef(u, v)[0, 1])
    a, b = np.polyfit(u, v, 1, w=np.sqrt(np.asarray(w)))
    return r, float(a), float(b)


def power_law(px, qy, pmin):
    n = len(px)
    limit = 0.2 * qy[-1]
    q = next((i for i in range(n) if qy[i] > limit), n)
    if q < 5:
        return 0
    lq = [math.log10(v) for v in qy[:q]]
    w = [p * p for p in px[:q]]
    best = (0.0, 0.0, 0.0, 0.0)
    c = -(0.1 - 0.0001)
    while True:
        lp = [math.log10(p - c) for p in px[:q]]
        r, a, b = line_fit(lq, lp, w)
        if r > best[0] and a > 0 and 10 ** (a * lq[0] + b) + c >= 0.00005:
            best = (r, c, a, b)
        c += 0.0001
        if not (abs(c) < 0.1 and pmin - c > 0):
            break
    if not best[0] > 0.2:
        return 0
    _, c, a, b = best
    for i in range(q):
        px[i] = 10 ** (a * lq[i] + b) + c
    return 1


def smooth_pressures(px, fitted):
    n = len(px)
    old = list(px)
    ext = {}
    for i in range(n):
        ext[i] = old[i]
    for j in range(1, 6):
        ext[-j] = 2 * old[0] - old[j]
        ext[n - 1 + j] = 2 * old[n - 1] - old[n - 1 - j]
    for i in range(5 if fitted else 0, n):
        px[i] = sum(WEIGHTS[r] * ext[i - 5 + r] for r in range(11))


def smooth(points, p0):
    """The result flag and whether the power law was fitted."""
    n = len(points)
    if n < 5:
        return 0, 0
    m = next((i for i in range(n) if points[i][0] / p0 > 0.1), n)
    qref = points[m - 1][1] if m > 0 else 0.0
    qlim = 0.9 * qref
    pmin = points[0][0]
    k = 0
    while k < m:
        if points[k][1] <= 0:
            return 0, 0
        if points[k][1] > qlim:
            break
        pmin = min(pmin, points[k][0])
        k += 1
    if pmin <= 0:
        for p in points:
            p[0] += 0.00005 - pmin
    count = min(2 * k, 1000)
    if count < 11:
        return 0, 0
    step = (points[k - 1][1] - points[0][1]) / (count - 1)
    f = Akima([p[1] for p in points[:k]], [p[0] for p in points[:k]])
    qy = []
    q = points[0][1] - step
    for _ in range(count):
        q += step
        qy.append(q)
    px = [f(v) for v in qy]
    fitted = power_law(px, qy, pmin)
    smooth_pressures(px, fitted)
    g = Akima(qy, px)
    for i in range(k):
        points[i][0] = g(points[i][1])
    return 1, fitted


def derivative(points, ascending, decade):
    n = len(points)
    if n == 0:
        return
    order = range(n) if ascending else range(n - 1, -1, -1)
    lu = lambda x: math.log10(x) if x > 0 else 1e-9
    u = [lu(points[i][0]) for i in order]
    y = [points[i][1] for i in order]
    h = (u[-1] - u[0]) / 199
    if h == 0:
        for p in points:
            p[1] = 0.0
        return
    f = Akima(u, y)
    us = []
    uk = u[0] - h
    for _ in range(200):
        uk += h
        us.append(uk)
    Y = {k: f(us[k]) for k in range(200)}
    for j in range(1, 5):
        Y[-j] = 2 * Y[0] - Y[j]
        Y[199 + j] = 2 * Y[199] - Y[199 - j]
    D = []
    for k in range(200):
        d = sum(j * (Y[k + j] - Y[k - j]) for j in (4, 3, 2, 1)) / 60
        D.append(d / h if decade else d / (10 ** us[k] * math.log(10) * h))
    g = Akima(us, D)
    for p in points:
        v = g(lu(p[0]))
        p[1] = v if ascending else -v


def main():
    command, path = sys.argv[1], sys.argv[2]
    rows = [[float(v) for v in line.split()] for line in open(path) if line.strip()]
    out = []
    if command == "smooth":
        points = [r[:2] for r in rows]
        out.append("%d %d" % smooth(points, float(sys.argv[3])))
        out += ["%.17g %.17g" % (x, y) for x, y in points]
    elif command == "powerlaw":
        px = [r[0] for r in rows]
        qy = [r[1] for r in rows]
        out.append(str(power_law(px, qy, float(sys.argv[3]))))
        out += ["%.17g %.17g" % (x, y) for x, y in zip(px, qy)]
    elif command == "derivative":
        points = [r[:2] for r in rows]
        derivative(points, int(sys.argv[3]), int(sys.argv[4]))
        out += ["%.17g %.17g" % (x, y) for x, y in points]
    elif command == "linefit":
        r, a, b = line_fit([v[0] for v in rows], [v[1] for v in rows], [v[2] for v in rows])
        out.append("%.17g %.17g %.17g" % (r, a, b))
    print("\n".join(out))


if __name__ == "__main__":
    main()
