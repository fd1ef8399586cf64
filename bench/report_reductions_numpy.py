#!/usr/bin/python3
"""Runs bench_report_reductions and numpy's same calculations on the same
isotherms in one run, checks that both give the same results and prints
both times per pass with their ratio, then the exponent of each side's
growth over 1,000 to 30,000 points (the slope of log time against log
points).

Usage: bench/report_reductions_numpy.py <path of bench_report_reductions>
           [seconds per benchmark] [passes]

Each side is timed in processor time (not wall time) over several passes and
its fastest pass counts, so that the load of other work on the machine
weighs little. numpy's side works on
arrays of the points as a numpy program holds them; the program's side
takes them from the data set's rows, as a report does.
"""
import json
import math
import os
import subprocess
import sys
import tempfile
import time

# numpy at its best: one thread (the program's passes use one), OpenBLAS's
# own choice of kernel, and allocations of a pass's arrays served from the
# heap instead of fresh pages of the system each time (which costs numpy
# more than its arithmetic above about 16,000 points). The tunables work
# only from the start of the process: it starts itself again with them.
TUNED = "glibc.malloc.mmap_threshold=268435456:glibc.malloc.trim_threshold=1073741824"
if os.environ.get("GLIBC_TUNABLES") != TUNED:
    env = dict(os.environ, GLIBC_TUNABLES=TUNED, OPENBLAS_NUM_THREADS="1")
    env.pop("OPENBLAS_CORETYPE", None)
    env.pop("OPENBLAS_L2_SIZE", None)
    os.execve(sys.executable, [sys.executable] + sys.argv, env)

import numpy  # noqa: E402

AVOGADRO = 6.02214129e23
MOLAR_VOLUME_NM2 = 2.2414e22
SIGMA = 0.162
DENSITY = 0.0015468
TEMPERATURE = 77.35
AFFINITY = 0.33          # the N2 affinity coefficient of the Dubinin type
ENERGY_FACTOR = 0.01914808623
LN10 = 2.303
PO = 760.0


def isotherm(n):
    i = numpy.arange(n, dtype=float)
    x = 1e-6 * (0.95 / 1e-6) ** (i / (n - 1))
    s = numpy.sqrt(2e4 * x)
    q = 150.0 * s / (1.0 + s) + 30.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x))
    return x, q


def line(x, y):
    """Least-squares line: slope, intercept, their standard errors and r."""
    n = x.size
    xm = x.mean()
    ym = y.mean()
    dx = x - xm
    dy = y - ym
    sxx = dx @ dx
    syy = dy @ dy
    sxy = dx @ dy
    slope = sxy / sxx
    intercept = ym - slope * xm
    residual = max(syy - slope * sxy, 0.0) / (n - 2)
    slope_error = math.sqrt(residual / sxx)
    intercept_error = math.sqrt(residual * (1.0 / n + xm * xm / sxx))
    return slope, intercept, slope_error, intercept_error, sxy / math.sqrt(sxx * syy)


def bet(x, q):
    # The report's pressure range and the fit range are both 0.05 to 0.3.
    used = (x >= 0.05) & (x <= 0.3) & (x < 1.0)
    xu = x[used]
    qu = q[used]
    transform = xu / ((1.0 - xu) * qu)
    rouquerol = qu * (1.0 - xu)
    fitted = (xu >= 0.05) & (xu <= 0.3)
    slope, intercept, se, ie, r = line(xu[fitted], transform[fitted])
    total = slope + intercept
    area = SIGMA * AVOGADRO / (total * MOLAR_VOLUME_NM2)
    c = total / intercept
    qm = 1.0 / (c * intercept)
    model = qm * c * x / ((1.0 - x) * ((c - 1.0) * x + 1.0))
    return [area, c, qm], (rouquerol, model)


def langmuir(x, q):
    p = x * PO
    transform = numpy.where(q == 0.0, 0.0, p / q)
    fitted = (p >= 0.0) & (p <= PO)
    slope, intercept, se, ie, r = line(p[fitted], transform[fitted])
    vm = 1.0 / slope
    k = 1.0 / (vm * intercept)
    area = SIGMA * AVOGADRO / (MOLAR_VOLUME_NM2 * slope)
    model = p * (k * vm) / (k * p + 1.0)
    return [area, k, vm], (model,)


def tplot(x, q):
    # Points from 0.05 to 0.7, Harkins-Jura thicknesses fitted from 3.5 to 5.
    inside = (x >= 0.05) & (x <= 0.7)
    x = x[inside]
    q = q[inside]
    t = numpy.sqrt(13.99 / (0.034 - numpy.log10(x)))
    fitted = (t >= 3.5) & (t <= 5.0)
    slope, intercept, se, ie, r = line(t[fitted], q[fitted])
    scale = DENSITY * 1e10 / 1e6
    return [slope * scale, intercept * DENSITY], (t,)


def hk(x, q, constants):
    """The slit-pore width of every point by bisection on log l (to the
    0.1 % in pressure of the program's search), then the cumulative volume,
    dV/dw, the largest volume with its pressure and the median width."""
    (cn, ct, da, dg, dsum, d0, d03, d04, d06, d09, sa, sg, sigma, s4, s10, minf,
     density, nsa, nsg, slit) = constants[:20]
    tail = s4 / (3.0 * d03) - s10 / (9.0 * d09)
    # The report's pressure range, 1e-9 to 0.18.
    inside = (x >= 1e-9) & (x <= 0.18)
    x = x[inside]
    q = q[inside]

    def lnp(l):
        ld3 = (l - d0) ** 3
        return slit / (l - dsum) * (s4 / (3.0 * ld3) - s10 / (9.0 * ld3 ** 3) - tail)

    lmin = dsum * minf
    lowest = math.exp(lnp(numpy.array([lmin]))[0])
    take = (x >= lowest) & (x > 0.0)
    target = numpy.log(x[take])
    lo = numpy.full(target.size, math.log(lmin))
    hi = numpy.full(target.size, math.log(1e4))
    while True:
        mid = 0.5 * (lo + hi)
        value = lnp(numpy.exp(mid))
        above = value > target
        hi = numpy.where(above, mid, hi)
        lo = numpy.where(above, lo, mid)
        if numpy.max(hi - lo) < 2e-4:
            break
    w = numpy.zeros(x.size)
    w[take] = numpy.exp(0.5 * (lo + hi)) - da
    v = numpy.where(w != 0.0, q * density, 0.0)
    dw = numpy.diff(w, prepend=0.0)
    dv = numpy.diff(v, prepend=0.0)
    derivative = numpy.where(numpy.abs(dw) < 2.22e-12, 0.0, dv / numpy.where(dw == 0.0, 1.0, dw))
    top = int(numpy.argmax(v))
    half = v[-1] / 2.0
    i0 = int(numpy.argmax(v >= half))
    j = i0 - 1
    median = math.exp(math.log(w[j]) + (math.log(half) - math.log(v[j])) / (math.log(v[i0]) - math.log(v[j])) *
                      (math.log(w[i0]) - math.log(w[j])))
    return [x[top], v[top], median], (derivative,)


def radushkevich(x, q):
    abscissa = numpy.log10(1.0 / x) ** 2
    logq = numpy.log10(q)
    fitted = (x >= 1e-4) & (x <= 0.05)
    slope, intercept, se, ie, r = line(abscissa[fitted], logq[fitted])
    capacity = 10.0 ** intercept
    energy = ENERGY_FACTOR * TEMPERATURE / math.sqrt(LN10 * abs(slope)) / AFFINITY
    area = SIGMA * capacity * AVOGADRO / MOLAR_VOLUME_NM2
    return [area, capacity, energy, abs(r)], (abscissa, logq)


def astakhov(x, q):
    """The exponent n in [1, 10] of the best linear correlation, searched on
    steps of 0.25 halved down to 2^-17 around the best so far, every step's
    candidates fitted at once; then the fit at n."""
    fitted = (x >= 1e-4) & (x <= 0.05)
    base = numpy.log10(1.0 / x[fitted])
    logq = numpy.log10(q[fitted])
    lb = numpy.log(base)
    dy = logq - logq.mean()

    def correlations(ns):
        power = numpy.exp(numpy.outer(ns, lb))
        dx = power - power.mean(axis=1, keepdims=True)
        return numpy.abs((dx @ dy) / numpy.sqrt(numpy.einsum("ij,ij->i", dx, dx) * (dy @ dy)))

    low, high, step, best, best_r = 1.0, 10.0, 0.25, 0.0, 0.0
    while step > 7.62939454e-6:
        ns = low + step * numpy.arange(int((high - low) / step) + 1)
        rs = correlations(ns)
        k = int(numpy.argmax(rs))
        if rs[k] > best_r:
            best, best_r = ns[k], rs[k]
        step /= 2.0
        low = max(best - step, 1.0)
        high = min(best + step, 10.0)
    slope, intercept, se, ie, r = line(base ** best, logq)
    abscissa = numpy.log10(1.0 / x) ** best
    return best, intercept, abscissa


def dubinin(x, q):
    dr, arrays = radushkevich(x, q)
    return dr, arrays


def dubinin_both(x, q):
    dr, arrays = radushkevich(x, q)
    da = astakhov(x, q)
    return dr, arrays + (da[2],)


def fastest(function, args, seconds, passes):
    best = float("inf")
    for _ in range(passes):
        count = 0
        start = time.process_time()
        while True:
            function(*args)
            count += 1
            elapsed = time.process_time() - start
            if elapsed >= seconds / passes and count >= 3:
                break
        best = min(best, elapsed / count)
    return best


def run_ours(binary, seconds, passes, folder):
    env = dict(os.environ, HALDEN_REDUCTION_DATA=folder)
    env.pop("GLIBC_TUNABLES")
    result = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=%g" % (seconds / passes),
                             "--benchmark_repetitions=%d" % passes],
                            env=env, check=True, capture_output=True, text=True)
    best = {}
    for bench in json.loads(result.stdout)["benchmarks"]:
        if bench.get("run_type") == "aggregate":
            continue
        name = bench["run_name"] if "run_name" in bench else bench["name"]
        if name not in best or bench["cpu_time"] < best[name]["cpu_time"]:
            best[name] = bench
    return best


# The program's result values (r0, r1, ...) beside numpy's, with the
# relative difference allowed: the width search of HK stops at 0.1 % in
# pressure.
def compare(kind, ours, theirs):
    if kind == "BM_BET":
        pairs, rel = [(0, 0), (1, 1), (2, 2)], 1e-9
    elif kind == "BM_Langmuir":
        pairs, rel = [(0, 0), (1, 1), (2, 2)], 1e-9
    elif kind == "BM_TPlot":
        pairs, rel = [(0, 0), (1, 1)], 1e-9
    elif kind == "BM_HK":
        pairs, rel = [(0, 0), (1, 1), (2, 2)], 2e-3
    else:
        # Dubinin: r1 the DR area, r3 the DR capacity W0.
        pairs, rel = [(1, 0), (3, 1)], 1e-9
    worst = 0.0
    for o, t in pairs:
        got = ours["r%d" % o]
        want = theirs[t]
        worst = max(worst, abs(got - want) / abs(want))
    return worst, worst <= rel


def main():
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    passes = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory() as folder:
        ours = run_ours(binary, seconds, passes, folder)
        with open(os.path.join(folder, "hk_constants.txt")) as f:
            constants = [float(v) for v in f.read().split()]
    functions = {
        "BM_BET": lambda x, q: bet(x, q),
        "BM_Langmuir": lambda x, q: langmuir(x, q),
        "BM_TPlot": lambda x, q: tplot(x, q),
        "BM_HK": lambda x, q: hk(x, q, constants),
        "BM_DubininRadushkevich": lambda x, q: dubinin(x, q),
        "BM_DubininBoth": lambda x, q: dubinin_both(x, q),
    }
    rows = {}
    failed = False
    print("%-30s %8s %12s %12s %7s %10s" % ("benchmark", "points", "ours us", "numpy us", "ratio", "results"))
    for name, bench in ours.items():
        kind, points = name.split("/")[0], int(name.split("/")[1])
        x, q = isotherm(points)
        function = functions[kind]
        values, _ = function(x, q)
        worst, same = compare(kind, bench, values)
        failed = failed or not same
        numpy_us = fastest(function, (x, q), seconds, passes) * 1e6
        ours_us = bench["cpu_time"]   # the benchmarks report microseconds
        rows.setdefault(kind, []).append((points, ours_us, numpy_us))
        print("%-30s %8d %12.2f %12.2f %7.3f %10s" % (name, points, ours_us, numpy_us, ours_us / numpy_us,
                                                     "same" if same else "DIFFER %.1e" % worst))
    print()
    print("%-30s %14s %14s" % ("growth over 1,000 to 30,000", "ours exponent", "numpy exponent"))
    for kind, values in rows.items():
        big = [v for v in values if v[0] >= 1000]
        if len(big) < 2:
            continue
        lp = numpy.log([v[0] for v in big])
        print("%-30s %14.3f %14.3f" % (kind, numpy.polyfit(lp, numpy.log([v[1] for v in big]), 1)[0],
                                      numpy.polyfit(lp, numpy.log([v[2] for v in big]), 1)[0]))
    if failed:
        print("results differ", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
