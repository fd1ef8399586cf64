#!/usr/bin/python3
# Writes nnls_cases.txt: problems for the non-negative least-squares solver
# with the answers of scipy.optimize.nnls (Lawson and Hanson's routine, run
# until it converges). Run from this folder:
#   /usr/bin/python3 make_nnls_cases.py
#
# Each case is one header line
#   name m n tolerance unconstrained_first gradient_tolerance max_iterations expect unique
# (expect is "solution", "refused" or "limit"; unique is 1 when the solution
# x itself is determined, 0 when only A x and the residual are, as with
# dependent columns), then the m x n values of A row by row, the m values of
# b, the n values of x and the m values of A x.
import math

import numpy
from scipy.optimize import nnls

rng = numpy.random.default_rng(20261213)
cases = []


def add(name, A, b, tol=1e-6, warm=0, gtol=1e-6, maxiter=500, expect="solution", unique=1):
    A = numpy.array(A, dtype=float)
    b = numpy.array(b, dtype=float)
    m, n = A.shape
    if expect == "refused":
        x = numpy.zeros(n)
        Ax = numpy.zeros(m)
    else:
        x, _ = nnls(A, b, maxiter=100 * n)
        Ax = A @ x
    cases.append((name, A, b, tol, warm, gtol, maxiter, expect, unique, x, Ax))


def pore_kernel(m, n):
    p = 10.0 ** (-6 + 6 * numpy.arange(m) / (m - 1))
    pj = 10.0 ** (-6 + 6 * (numpy.arange(n) + 0.5) / n)
    width = 1 + 0.5 * numpy.arange(n) / n
    return 1 / (1 + (pj[None, :] / p[:, None]) ** width[None, :])


# Problems that used to hang or come out wrong.
add("inf_in_b", [[1, 1], [1, 2]], [math.inf, 1], expect="refused")
add("nan_in_A", [[1, math.nan], [1, 2]], [1, 1], expect="refused")
add("square_overflows", [[1e200, 1], [1, 2]], [1, 1], expect="refused")
add("sum_of_squares_overflows", [[1e154, 1], [1e154, 2], [1e154, 3]], [1, 1, 1], expect="refused")
add("small_true_component", numpy.eye(2), [1000, 0.001])
add("small_true_component_warm", numpy.eye(2), [1000, 0.001], warm=1)
add("report_settings_scaled_column", numpy.diag([1.0, 1e4]), [1000, 1], tol=1e-7, warm=1, gtol=1e-5 * 1000,
    maxiter=100)
add("active_constraint", numpy.eye(2), [1, -1])

# Ill-conditioned kernels with positive data (a smooth distribution plus a
# little noise), solved with the report's settings and with the defaults.
K = pore_kernel(60, 30)
xs = numpy.exp(-((numpy.arange(30) / 30 - 0.4) / 0.1) ** 2)
bk = K @ xs * (1 + 1e-3 * rng.standard_normal(60))
add("pore_kernel_60x30", K, bk, gtol=1e-12, unique=0)
t = numpy.linspace(0.01, 5, 40)
tau = numpy.logspace(-2, 1, 15)
L = numpy.exp(-t[:, None] / tau[None, :])
bl = L @ numpy.where(numpy.arange(15) % 5 == 2, 1.0, 0.0) + 1e-4 * rng.standard_normal(40)
add("decay_kernel_40x15", L, bl, gtol=1e-12, unique=0)
H = numpy.array([[1.0 / (i + j + 1) for j in range(6)] for i in range(10)])
add("hilbert_10x6", H, H @ numpy.array([1, 0, 2, 0, 0, 1.0]) + 1e-6 * numpy.sin(numpy.arange(10)), gtol=1e-14,
    unique=0)

# Degenerate columns: a duplicate, a scaled copy, a zero column.
B = rng.standard_normal((12, 5))
D = numpy.column_stack([B, B[:, 1], 3 * B[:, 3]])
add("duplicate_columns", D, D @ numpy.array([1, 2, 0, 1, 0.5, 0, 0]) + 0.01 * rng.standard_normal(12), gtol=1e-12,
    unique=0)
Z = rng.standard_normal((10, 4))
Z[:, 2] = 0
add("zero_column", Z, rng.standard_normal(10), gtol=1e-12)
add("zero_column_warm", Z, Z @ numpy.array([1, 0.5, 0, 2]), warm=1, gtol=1e-12)
add("zero_right_hand_side", rng.standard_normal((6, 4)), numpy.zeros(6))
add("zero_right_hand_side_warm", rng.standard_normal((6, 4)), numpy.zeros(6), warm=1)

# More columns than rows.
W = rng.standard_normal((8, 20))
add("wide_8x20", W, rng.standard_normal(8), gtol=1e-12, unique=0)
add("wide_8x20_sparse_answer", W, W @ numpy.where(numpy.arange(20) % 7 == 0, 1.5, 0.0), gtol=1e-12, unique=0)
add("wide_3x5_warm", W[:3, :5], numpy.array([1.0, -2.0, 0.5]), warm=1, gtol=1e-12, unique=0)

# Dense random problems, many columns active, with and without warm start.
for (m, n, warm) in [(30, 20, 0), (50, 40, 1), (120, 60, 0), (150, 100, 1)]:
    A = rng.standard_normal((m, n))
    add("random_%dx%d_%s" % (m, n, "warm" if warm else "cold"), A, rng.standard_normal(m), warm=warm, gtol=1e-12)

# The report's settings (tolerance 1e-7, warm start, gradient tolerance 1e-5
# of the largest value of b, at most 100 iterations) on ill-conditioned
# kernels: the gradient tolerance used to end the iterations short of the
# optimum, a fraction of a percent off in the pore volume.
def report_case(name, A, b, unique=0):
    add(name, A, b, tol=1e-7, warm=1, gtol=1e-5 * max(numpy.max(b), 0.0), maxiter=100, unique=unique)


def shipped_pore_system():
    """The system a DFT fit builds for the two-band sample of the DFT
    journey on the shipped synthetic slit-pore model (no smoothing)."""
    import os
    import sys
    from scipy.interpolate import Akima1DInterpolator
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
    import make_dft_kernels as kernels
    pressures = kernels.geometric(1e-6, 0.995, 100)
    widths = kernels.geometric(3.5, 1000.0, 80)
    kernel = kernels.pore_kernel(pressures, widths, 0)
    measured_at = [0.001, 0.002, 0.003, 0.005, 0.007, 0.01, 0.015, 0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1, 0.12,
                   0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95]
    areas = [40.0 * math.exp(-(math.log(w / 12.0) / 0.25) ** 2) + 90.0 * math.exp(-(math.log(w / 45.0) / 0.3) ** 2)
             for w in widths]
    quantities = [round(sum(k * a for k, a in zip(row, areas)), 2)
                  for row in kernels.pore_kernel(measured_at, widths, 0)]
    used = [i for i, p in enumerate(pressures) if measured_at[0] <= p <= measured_at[-1]]
    b = Akima1DInterpolator(numpy.array(measured_at), numpy.array(quantities))(
        numpy.array([pressures[i] for i in used]))
    threshold = 0.5 * kernels.FULL_DENSITY

    def density(i, j):
        return kernel[i][j] / widths[j] * 1e8 / 22414.0 / 10000.0 * 2.0
    last = len(widths) - 1
    for j in range(len(widths)):
        if threshold > density(used[-1], j):
            last = j - 1
            break
    classes = [j for j in range(len(widths)) if j <= last + 2 or j == len(widths) - 1]
    return numpy.array([[kernel[i][j] for j in classes] for i in used]), b


S, bs = shipped_pore_system()
report_case("report_shipped_slit_pores", S, bs)
report_case("report_pore_kernel_60x30", K, bk)
report_case("report_pore_kernel_60x30_noisier", K, K @ xs * (1 + 1e-2 * numpy.cos(numpy.arange(60))))
report_case("report_decay_kernel_40x15", L, numpy.abs(bl))
Kw = pore_kernel(40, 60)
report_case("report_pore_kernel_40x60", Kw, Kw @ numpy.where(numpy.arange(60) % 9 < 3, 1.0, 0.0)
            * (1 + 1e-3 * numpy.sin(numpy.arange(40))))

# The iteration limit: 3 outer iterations are not enough.
A = rng.standard_normal((20, 10))
add("iteration_limit", A, A @ numpy.linspace(1, 2, 10), maxiter=3, expect="limit")

with open("nnls_cases.txt", "w") as out:
    out.write("# name m n tolerance warm gradient_tolerance max_iterations expect unique; A; b; x; A x\n")
    for (name, A, b, tol, warm, gtol, maxiter, expect, unique, x, Ax) in cases:
        m, n = A.shape
        out.write("%s %d %d %r %d %r %d %s %d\n" % (name, m, n, tol, warm, gtol, maxiter, expect, unique))
        for row in (A.ravel(), b, x, Ax):
            out.write(" ".join(repr(float(v)) for v in row) + "\n")
