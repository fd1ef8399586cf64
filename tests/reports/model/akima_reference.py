#!/usr/bin/python3
"""Prints the reference table of PointInterpolatorTest: scipy's Akima
interpolation over uneven points, clipped into each segment's value range.
Only abscissas from the first knot to the third-last are listed: there the
derivatives of both segment ends agree with scipy's (the end beyond the last
knot is continued differently)."""
import numpy as np
from scipy.interpolate import Akima1DInterpolator

x = np.array([0.0, 0.5, 1.3, 2.0, 3.1, 4.0, 5.5, 6.0, 7.2])
y = np.array([1.0, 2.5, 2.0, 4.0, 4.1, 7.0, 3.0, 2.0, 2.5])
f = Akima1DInterpolator(x, y)
for xe in np.linspace(x[0], x[-3], 23)[:-1]:
    r = np.searchsorted(x, xe, side="right")
    lo, hi = sorted((y[r - 1], y[r]))
    print("    {%.17g, %.17g}," % (xe, np.clip(f(xe), lo, hi)))
