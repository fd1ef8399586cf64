#!/usr/bin/python3
"""Times scipy.optimize.nnls on the problems of bench_numerics_nnls and
prints both times per solve with their ratio, all measured in one run.

Usage: bench/numerics_nnls_scipy.py <path of bench_numerics_nnls> [seconds]

The benchmark is run with HALDEN_NNLS_PROBLEMS set to a temporary folder, so
that it writes each of its seeded problems there; scipy then solves the same
problems (with its own defaults, run until it converges).
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import numpy
from scipy.optimize import nnls


def read_problem(path):
    with open(path, "rb") as f:
        m, n = numpy.fromfile(f, dtype="<u4", count=2)
        A = numpy.fromfile(f, dtype="<f8", count=int(m) * int(n)).reshape(int(m), int(n))
        b = numpy.fromfile(f, dtype="<f8", count=int(m))
    return A, b


def time_scipy(A, b, seconds):
    x, _ = nnls(A, b, maxiter=100 * A.shape[1])
    count = 0
    start = time.perf_counter()
    while True:
        nnls(A, b, maxiter=100 * A.shape[1])
        count += 1
        elapsed = time.perf_counter() - start
        if elapsed >= seconds and count >= 3:
            return elapsed / count, int((x > 0).sum())


def main():
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, HALDEN_NNLS_PROBLEMS=folder)
        result = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=%g" % seconds],
                                env=env, check=True, capture_output=True, text=True)
        ours = json.loads(result.stdout)["benchmarks"]
        scipy_times = {}
        for name in sorted(os.listdir(folder)):
            A, b = read_problem(os.path.join(folder, name))
            scipy_times[name[:-4]] = time_scipy(A, b, seconds)
    print("%-34s %10s %6s %6s %6s %10s %6s %7s" %
          ("benchmark", "ours ms", "outer", "pos", "limit", "scipy ms", "pos", "ratio"))
    for bench in ours:
        # BM_NNLS_Kernel/1000/400/1 -> kernel_1000x400
        parts = bench["name"].split("/")
        key = "%s_%sx%s" % (parts[0].replace("BM_NNLS_", "").lower(), parts[1], parts[2])
        ms = bench["real_time"]  # the benchmarks report milliseconds
        scipy_s, scipy_pos = scipy_times[key]
        print("%-34s %10.3f %6d %6d %6d %10.3f %6d %7.3f" %
              (bench["name"], ms, int(bench["outer"]),
               int(bench["positive"]), int(bench["limit"]), scipy_s * 1e3, scipy_pos, ms / (scipy_s * 1e3)))


if __name__ == "__main__":
    main()
