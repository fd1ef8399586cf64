#!/usr/bin/env python3
"""Isosteric heats of the n-butane isotherms of tests/data/isotherms,
computed independently: each adsorption branch interpolated linearly
(quantity -> pressure), ln p fitted against 1/T, Q = -R * slope.

Usage: hoa_reference.py DATA_FOLDER Q1 Q2 ... (quantities in mmol/g)
Prints one heat (kJ/mol) per quantity, one a line."""
import json
import sys

import numpy as np

R = 0.00831441
FILES = [("BAX 1500 C4H10 298K.json", 298.15), ("BAX 1500 C4H10 323K.json", 323.15),
         ("BAX 1500 C4H10 348K.json", 348.15)]


def adsorption_branch(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)["isotherm_data"]
    p, q = [], []
    for row in data:
        if row.get("branch") == "des":
            continue
        p.append(row["pressure"] * 750.0616827)
        q.append(row["loading"])
    return np.array(p), np.array(q)


def main():
    folder = sys.argv[1]
    quantities = [float(v) for v in sys.argv[2:]]
    branches = [(adsorption_branch(folder + "/" + name), t) for name, t in FILES]
    for target in quantities:
        x, y = [], []
        for (p, q), t in branches:
            if target < q[0] or target > q[-1]:
                continue
            x.append(1.0 / t)
            y.append(np.log(np.interp(target, q, p)))
        slope = np.polyfit(np.array(x), np.array(y), 1)[0]
        print("%.6f" % (-R * slope))


if __name__ == "__main__":
    main()
