#!/usr/bin/env python3
"""Reference solutions for the DFT fit tests: reads a system (first line
rows and columns, then the rows of A, each followed by its right side) and
prints scipy.optimize.nnls's solution, one value a line."""
import sys

import numpy as np
from scipy.optimize import nnls

with open(sys.argv[1]) as f:
    rows, cols = (int(v) for v in f.readline().split())
    data = np.array([[float(v) for v in f.readline().split()] for _ in range(rows)]).reshape(rows, cols + 1)
x, _ = nnls(data[:, :cols], data[:, cols], maxiter=50 * cols)
for value in x:
    print(repr(float(value)))
