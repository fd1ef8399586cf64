#!/usr/bin/python3
# Writes statistics.txt, regression.txt and polynomial_fit.txt: data sets of
# the statistics, regression and polynomial-fit tests with their answers,
# computed exactly with fractions (square roots to 40 digits with decimal);
# the polynomial fit also with numpy.polyfit. Run from this folder:
#   /usr/bin/python3 make_statistics_references.py
import random
from decimal import Decimal, getcontext
from fractions import Fraction as F

import numpy

getcontext().prec = 40


def sqrt(f):
    return Decimal(f.numerator) / Decimal(f.denominator) if f == 0 else (
        (Decimal(f.numerator) / Decimal(f.denominator)).sqrt())


def dec(f):
    return Decimal(f.numerator) / Decimal(f.denominator)


def num(d):
    return repr(float(d))


def moments(values):
    xs = [F(v) for v in values]
    n = len(xs)
    mean = sum(xs) / n
    m2 = sum((x - mean) ** 2 for x in xs) / n
    m3 = sum((x - mean) ** 3 for x in xs) / n
    m4 = sum((x - mean) ** 4 for x in xs) / n
    if m2 == 0:
        return mean, m2, 0, 0
    skew = dec(m3) / (dec(m2) * sqrt(m2))
    kurt = dec(m4 / (m2 * m2)) - 3
    return mean, m2, skew, kurt


def write_statistics():
    rng = random.Random(760)
    sets = [
        ("offset_readings", [760.0 + 0.01 * rng.gauss(0, 1) for _ in range(1000)]),
        ("skewed_offset_readings", [760.0 + 0.01 * rng.expovariate(1.0) for _ in range(1000)]),
        ("constant", [760.1] * 10),
        ("time_stamps", [1.7e9 + 60.0 * i + rng.random() for i in range(500)]),
    ]
    with open("statistics.txt", "w") as out:
        out.write("# name count mean variance skewness excess_kurtosis, then the values\n")
        for name, values in sets:
            mean, var, skew, kurt = moments(values)
            out.write("%s %d %s %s %s %s\n" % (name, len(values), num(dec(mean)), num(dec(var)), num(skew), num(kurt)))
            out.write(" ".join(repr(v) for v in values) + "\n")


def regression(xs, ys):
    x = [F(v) for v in xs]
    y = [F(v) for v in ys]
    n = len(x)
    mx = sum(x) / n
    my = sum(y) / n
    cxx = sum((a - mx) ** 2 for a in x)
    cyy = sum((b - my) ** 2 for b in y)
    cxy = sum((a - mx) * (b - my) for a, b in zip(x, y))
    slope = cxy / cxx
    intercept = my - slope * mx
    corr = dec(cxy) / (sqrt(cxx) * sqrt(cyy))
    res = sum((b - intercept - slope * a) ** 2 for a, b in zip(x, y)) / n
    return slope, intercept, corr, sqrt(res), sqrt(cyy / n)


def write_regression():
    rng = random.Random(1700000000)
    xs = [1.7e9 + 60.0 * i for i in range(200)]
    sets = [
        ("linear_time_stamps", xs, [3.0 * x - 5.1e9 for x in xs]),
        ("noisy_time_stamps", xs, [0.5 + 1e-6 * (x - 1.7e9) + 1e-4 * rng.gauss(0, 1) for x in xs]),
        ("offset_both", [760.0 + 0.01 * i for i in range(50)], [1e6 + 2.0 * i + rng.random() for i in range(50)]),
    ]
    with open("regression.txt", "w") as out:
        out.write("# name count slope intercept correlation residual_stddev stddev_y, then x values, then y values\n")
        for name, x, y in sets:
            slope, intercept, corr, res, sdy = regression(x, y)
            out.write("%s %d %s %s %s %s %s\n" % (name, len(x), num(dec(slope)), num(dec(intercept)), num(corr),
                                                   num(res), num(sdy)))
            out.write(" ".join(repr(v) for v in x) + "\n")
            out.write(" ".join(repr(v) for v in y) + "\n")


def exact_polyfit(xs, ys, degree):
    n = degree + 1
    X = [[F(t) ** k for k in range(n)] for t in xs]
    Y = [F(v) for v in ys]
    M = [[sum(r[a] * r[b] for r in X) for b in range(n)] + [sum(r[a] * yv for r, yv in zip(X, Y))]
         for a in range(n)]
    for i in range(n):
        for j in range(i + 1, n):
            f = M[j][i] / M[i][i]
            M[j] = [M[j][k] - f * M[i][k] for k in range(n + 1)]
    c = [F(0)] * n
    for i in reversed(range(n)):
        c[i] = (M[i][n] - sum(M[i][k] * c[k] for k in range(i + 1, n))) / M[i][i]
    return c


def write_polynomial_fit():
    # Liquid molar volume of argon (cm3/mol) by the Rackett equation,
    # 84 to 148 K, fitted with a polynomial of degree 5.
    temperatures = [84.0 + 2.0 * i for i in range(33)]
    volumes = [75.6 * 0.291 ** ((1.0 - t / 150.69) ** (2.0 / 7.0)) for t in temperatures]
    numpy_fit = numpy.polyfit(temperatures, volumes, 5)[::-1]
    exact = exact_polyfit(temperatures, volumes, 5)
    with open("polynomial_fit.txt", "w") as out:
        out.write("# degree count; coefficients from x^0 up by numpy.polyfit; the same exactly; x values; y values\n")
        out.write("5 %d\n" % len(temperatures))
        out.write(" ".join(repr(float(c)) for c in numpy_fit) + "\n")
        out.write(" ".join(repr(float(c)) for c in exact) + "\n")
        out.write(" ".join(repr(v) for v in temperatures) + "\n")
        out.write(" ".join(repr(v) for v in volumes) + "\n")


write_statistics()
write_regression()
write_polynomial_fit()
