#!/usr/bin/python3
"""Times scipy.optimize.nnls on the problems of bench_numerics_nnls and
prints both times per solve with their ratio, all measured in one run.

Usage: bench/numerics_nnls_scipy.py <path of bench_numerics_nnls> [seconds]
           [passes] [benchmark filter]

Both sides are timed in processor time (not wall time, which the load of
other work on the machine inflates at random) over several passes, and the
fastest pass of each counts. numpy and scipy run on one thread, as the
solver does, with OpenBLAS's own choice of kernel.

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

# Set before numpy loads OpenBLAS: one thread, and the kernel OpenBLAS picks
# for the processor itself.
os.environ["OPENBLAS_NUM_THREADS"] = "1"
os.environ.pop("OPENBLAS_CORETYPE", None)
os.environ.pop("OPENBLAS_L2_SIZE", None)

import numpy  # noqa: E402
from scipy.optimize import nnls  # noqa: E402


def read_problem(path):
    with open(path, "rb") as f:
        m, n = numpy.fromfile(f, dtype="<u4", count=2)
        A = numpy.fromfile(f, dtype="<f8", count=int(m) * int(n)).reshape(int(m), int(n))
        b = numpy.fromfile(f, dtype="<f8", count=int(m))
    return A, b


def time_scipy(A, b, seconds, passes):
    x, _ = nnls(A, b, maxiter=100 * A.shape[1])
    misfit = numpy.linalg.norm(A @ x - b)
    best = float("inf")
    for _ in range(passes):
        count = 0
        start = time.process_time()
        while True:
            nnls(A, b, maxiter=100 * A.shape[1])
            count += 1
            elapsed = time.process_time() - start
            if elapsed >= seconds / passes and count >= 3:
                break
        best = min(best, elapsed / count)
    return best, int((x > 0).sum()), misfit


def main():
    binary = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    passes = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    only = sys.argv[4] if len(sys.argv) > 4 else "."
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, HALDEN_NNLS_PROBLEMS=folder)
        result = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=%g" % (seconds / passes),
                                 "--benchmark_repetitions=%d" % passes, "--benchmark_filter=" + only],
                                env=env, check=True, capture_output=True, text=True)
        ours = {}
        for bench in json.loads(result.stdout)["benchmarks"]:
            if bench.get("run_type") == "aggregate":
                continue
            name = bench.get("run_name", bench["name"])
            if name not in ours or bench["cpu_time"] < ours[name]["cpu_time"]:
                ours[name] = bench
        scipy_times = {}
        misfits = {}
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".bin"):
                continue
            A, b = read_problem(os.path.join(folder, name))
            scipy_times[name[:-4]] = time_scipy(A, b, seconds, passes)
            # Our solutions beside the problem: <problem>.bin.x (DFT) or
            # .bin.<argument 2> (the kernel settings, the warm start).
            for other in os.listdir(folder):
                if other.startswith(name + "."):
                    x = numpy.fromfile(os.path.join(folder, other), dtype="<f8")
                    misfits[name[:-4] + other[len(name):]] = numpy.linalg.norm(A @ x - b)
    # misfit: ||A x - b|| of our solution over that of scipy's.
    print("%-34s %10s %6s %6s %6s %10s %6s %7s %10s" %
          ("benchmark", "ours ms", "outer", "pos", "limit", "scipy ms", "pos", "ratio", "misfit"))
    for name, bench in ours.items():
        # BM_NNLS_Kernel/1000/400/1 -> kernel_1000x400
        parts = name.split("/")
        key = "%s_%sx%s" % (parts[0].replace("BM_NNLS_", "").lower(), parts[1], parts[2])
        ms = bench["cpu_time"]  # the benchmarks report milliseconds
        scipy_s, scipy_pos, scipy_misfit = scipy_times[key]
        mine = misfits.get(key + (".x" if len(parts) == 3 else "." + parts[3]))
        print("%-34s %10.3f %6d %6d %6d %10.3f %6d %7.3f %10s" %
              (name, ms, int(bench["outer"]), int(bench["positive"]), int(bench["limit"]), scipy_s * 1e3,
               scipy_pos, ms / (scipy_s * 1e3), "%.6f" % (mine / scipy_misfit) if mine is not None else "-"))


if __name__ == "__main__":
    main()
