#!/usr/bin/python3
"""The isotherm that a run on the demonstration analyzer should give, computed
with numpy from what the simulated analyzer reports and the sample's settings.

Usage: demo_isotherm_reference.py <port> <mass g> <analysis temperature K>
       <non-ideality factor per mmHg> <free-space factor> <non-ideality correction>
       <port volume cm3> <target> ...

The simulated analyzer takes point k at p = t x p° mmHg (single precision),
p° the sample's entered 760 mmHg, and records the amount q = p / 10 cm3 STP;
on port i it measures the warm free space i + 11.1234 cm3 and the cold one
i + 28.1234 cm3. The sample
keeps each measured free space less its port's volume beyond the standard
2.77 cm3, and the quantity adsorbed per gram is the recorded amount less the
gas in the free space, divided by the mass.

Prints the warm and cold free space the sample shows, then one line per
target: the pressure and the quantity adsorbed per gram.
"""
import sys

import numpy as np


def free_space_gas(warm, cold, p, t, alpha, correction, factor):
    """The unadsorbed gas in the free space at p, cm3 STP: the cold-zone share
    h of the cold free space carries the non-ideality term; below 170 K the
    free-space factor and the non-ideality correction apply."""
    h = cold if t >= 278.0 else (cold - warm) / (1.0 - t / 298.0)
    if t > 170.0:
        correction = factor = 0.0
    return p / 760.0 * (cold - factor * h + p * h * alpha * (1.0 - correction))


def demonstration_isotherm(port, mass, t, alpha, factor, correction, port_volume, targets):
    """(warm, cold, pressures, quantities): the free space the sample shows
    and, for each target, the pressure and the quantity adsorbed per gram."""
    f32 = np.float32
    warm = float(f32(port) + f32(11.1234))
    cold = float(f32(port) + f32(28.1234))
    offset = port_volume - 2.77 if port_volume > 0.0 else 0.0
    pressures = np.asarray(targets, dtype=np.float32) * f32(760.0)
    amounts = pressures / f32(10.0)
    p = pressures.astype(np.float64)
    a = amounts.astype(np.float64)
    quantity = (a - free_space_gas(warm, cold, p, t, alpha, correction, factor)) / (mass if mass > 0.0 else 1.0)
    return warm - offset, cold - offset, p, quantity


def main(argv):
    port = int(argv[1])
    mass, t, alpha, factor, correction, port_volume = (float(a) for a in argv[2:8])
    targets = [float(a) for a in argv[8:]]
    warm, cold, p, quantity = demonstration_isotherm(port, mass, t, alpha, factor, correction, port_volume, targets)
    print("%.17g %.17g" % (warm, cold))
    for pk, qk in zip(p, quantity):
        print("%.17g %.17g" % (pk, qk))


if __name__ == "__main__":
    main(sys.argv)
