#!/usr/bin/env python3
"""Reference means for the statistics tests: draws `count` values of a normal
distribution with numpy (seed, centre and spread from the arguments) and
prints the count, the mean exact to the last bit (the values summed as
fractions, then divided once) and numpy's own mean, then the values, one a
line, each written so that it reads back to the same double."""
import sys
from fractions import Fraction

import numpy as np

seed, count, centre, spread = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
values = centre + spread * np.random.default_rng(seed).standard_normal(count)
exact = float(sum((Fraction(float(v)) for v in values), Fraction(0)) / count)
print(count, repr(exact), repr(float(np.mean(values))))
for v in values:
    print(repr(float(v)))
