#!/usr/bin/env python3
"""Isosteric heats of a set-up, computed independently: each ticked
sample's isotherm interpolated linearly (quantity -> relative pressure)
inside its measured range, ln p fitted against 1/T with numpy,
Q = -R * slope; a quantity without two samples, two points or two
temperatures is left out.

Usage: isostere_reference.py SETUP.json
SETUP.json: {"quantities": [q, ...],
             "samples": [{"T": kelvin, "p0": mmHg, "points": [[x, q], ...],
                          "ticked": [0 or 1 per quantity]}, ...]}
Prints one line per quantity: "heat Q" (kJ/mol), "not-shared",
"not-reached N" (the points it got) or "one-temperature T"."""
import json
import sys

import numpy as np

R = 0.00831441


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        setup = json.load(f)
    for k, target in enumerate(setup["quantities"]):
        ticked = [s for s in setup["samples"] if s["ticked"][k]]
        if len(ticked) < 2:
            print("not-shared")
            continue
        x, y = [], []
        for s in ticked:
            pressures = np.array([p for p, _ in s["points"]])
            quantities = np.array([q for _, q in s["points"]])
            if target < quantities[0] or target > quantities[-1]:
                continue
            x.append(1.0 / s["T"])
            y.append(np.log(np.interp(target, quantities, pressures) * s["p0"]))
        if len(x) < 2:
            print("not-reached %d" % len(x))
        elif len(set(x)) == 1:
            print("one-temperature %.6f" % (1.0 / x[0]))
        else:
            print("heat %.9f" % (-R * np.polyfit(np.array(x), np.array(y), 1)[0]))


if __name__ == "__main__":
    main()
