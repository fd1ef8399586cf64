#!/usr/bin/env python3
"""Reference for the DFT tests on long isotherms: reads points (p q a line)
from the first file and pressures (one a line) from the second, and prints
the Akima interpolation through every point at each pressure."""
import sys

import numpy as np
from scipy.interpolate import Akima1DInterpolator

points = np.loadtxt(sys.argv[1])
pressures = np.loadtxt(sys.argv[2], ndmin=1)
curve = Akima1DInterpolator(points[:, 0], points[:, 1])
for value in curve(pressures):
    print(repr(float(value)))
