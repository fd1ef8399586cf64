#!/usr/bin/env python3
"""Independent numpy computation of the BJH (corrections 0, 1, 2) and
Dollimore-Heal pore-size classes of one adsorption branch, Harkins-Jura
thickness. Usage:
  bjh_reference.py METHOD F D LOWER UPPER PLOW PHIGH FILE.json
METHOD is 0, 1 or 2 (BJH correction) or dh. The isotherm's adsorption points
(relative pressure, mmol/g x 22.414 = cm3 STP/g) with pressures from PLOW
to PHIGH (both included) are ordered from the highest
pressure down, keeping a row only where the next row rises in pressure and
quantity, with pressures clamped into [1e-10, 0.9998] and the closing (0, 0).
Prints "g first end", then per class "A L B P" (B and P of the upper
boundary), then one line "Blast Plast" for the last lower boundary."""
import json
import sys

import numpy as np

PI = 3.14159265


def thickness(x):
    x = np.asarray(x, dtype=float)
    out = np.zeros_like(x)
    ok = x >= 1e-10
    out[ok] = np.sqrt(13.99 / (0.034 - np.log10(x[ok])))
    return out


def prepared(path, plow, phigh):
    data = json.load(open(path))["isotherm_data"]
    pts = [(r["pressure"], r["loading"] * 22.414) for r in data if r.get("branch", "ads") != "des"
           and plow <= r["pressure"] <= phigh]
    x = np.clip(np.array([p for p, _ in pts]), 1e-10, 0.9998)
    y = np.array([q for _, q in pts])
    keep = [len(x) - 1] + [i for i in range(len(x) - 2, -1, -1) if x[i + 1] > x[i] and y[i + 1] > y[i]]
    x, y = x[keep], y[keep]
    if x[-1] != 0 and y[-1] != 0:
        x = np.append(x, 0.0)
        y = np.append(y, 0.0)
    return x, y


def kelvin(p, F, offset):
    return -F / np.log(p) + (3.0 if offset else 0.0)


def rel_press(d, F, offset):
    if offset:
        d = d - 6.0
    return np.exp(-2.0 * F / d)


def cap_diam(a, b):
    return 2.0 * a * b * (a + b) / (a * a + b * b)


def circle(d):
    return (d / 2.0) ** 2 * PI * 1e-16


def annulus(d, w):
    return ((d / 2.0 + w) ** 2 - (d / 2.0) ** 2) * PI * 1e-16


def film(x, y, F, D):
    N = len(x) - 1
    A, L, B, P = np.zeros(N + 1), np.zeros(N + 1), np.zeros(N + 2), np.zeros(N + 2)
    B[0], P[0] = 2 * kelvin(x[0], F, False), x[0]
    g = 0
    for m in range(N):
        dt = float(thickness(x[m]) - thickness(x[m + 1]))
        S = float(np.sum(annulus(A[:g], dt) * L[:g]))
        h = g
        dV = D * y[m] - D * y[m + 1]
        if S < dV:
            if m < N - 1:
                dV -= S
                B[g + 1], P[g + 1] = 2 * kelvin(x[m + 1], F, False), x[m + 1]
                A[g] = cap_diam(kelvin(x[m], F, False), kelvin(x[m + 1], F, False))
                dt2 = float(thickness(rel_press(A[g], F, False)) - thickness(x[m + 1]))
                L[g] = dV / (circle(A[g]) + annulus(A[g], dt2))
                A[g] += 2 * dt2
                g += 1
        else:
            W = float(np.sum(A[:g] * L[:g] * (PI * 1e-12)))
            if W != 0:
                dt = dV * 1e-6 / (W * 1e-10)
        A[:h] += 2 * dt
        B[:h + 1] += 2 * dt
    return g, A, L, B, P


def simple(x, y, F, D, offset):
    N = len(x) - 1
    A, L, B, P = np.zeros(N + 1), np.zeros(N + 1), np.zeros(N + 2), np.zeros(N + 2)
    B[0], P[0] = 2 * (kelvin(x[0], F, offset) + thickness(x[0])), x[0]
    g, o = 0, 0
    while o < N:
        v = o
        while True:
            o += 1
            if o == N:
                return g, A, L, B, P
            dV = D * (y[v] - y[o])
            S = float(np.sum(L[:g] * (circle(2 * (A[:g] / 2 - thickness(x[o]))) -
                                      circle(2 * (A[:g] / 2 - thickness(x[v]))))))
            net = dV - S
            if net >= 0:
                break
        B[g + 1], P[g + 1] = 2 * (kelvin(x[o], F, offset) + thickness(x[o])), x[o]
        rbar = cap_diam(kelvin(x[v], F, offset), kelvin(x[o], F, offset)) / 2
        tbar = thickness(rel_press(2 * rbar, F, offset))
        A[g] = 2 * (rbar + tbar)
        L[g] = net / circle(2 * rbar)
        g += 1
    return g, A, L, B, P


def dh(x, y, F, D):
    N = len(x) - 1
    A, L, B, P = np.zeros(N + 1), np.zeros(N + 1), np.zeros(N + 2), np.zeros(N + 2)
    B[0], P[0] = 2 * (kelvin(x[0], F, False) + thickness(x[0])), x[0]
    sA = sL = 0.0
    vprev = D * y[0]
    g = 0
    for l in range(1, N):
        P[g + 1] = x[l]
        B[g + 1] = 2 * (kelvin(x[l], F, False) + thickness(x[l]))
        A[g] = (B[g] + B[g + 1]) / 2
        dt = float(thickness(P[g]) - thickness(P[g + 1]))
        rbar = (kelvin(P[g], F, False) + kelvin(P[g + 1], F, False)) / 2
        tw = (A[g] / 2 - rbar) * 1e-8
        R = ((A[g] / 2) / (rbar + dt)) ** 2
        V = D * y[l]
        dV = vprev - V
        vprev = V
        X = (dV - dt * 1e-8 * (sA - 6.2831853 * tw * sL)) * R
        a = 4 * max(X, 0.0) / (A[g] * 1e-8)
        L[g] = a / (PI * A[g] * 1e-8)
        sA += a
        sL += L[g]
        g += 1
    return g, A, L, B, P


def main():
    method, F, D, lower, upper, plow, phigh, path = sys.argv[1:9]
    F, D, lower, upper = float(F), float(D), float(lower), float(upper)
    x, y = prepared(path, float(plow), float(phigh))
    if method == "dh":
        g, A, L, B, P = dh(x, y, F, D)
    elif method == "2":
        g, A, L, B, P = film(x, y, F, D)
    else:
        g, A, L, B, P = simple(x, y, F, D, method == "1")
    inside = np.nonzero(A[:g] <= upper)[0]
    first = int(inside[0]) if len(inside) else 0
    end = first
    if len(inside):
        big = np.nonzero(A[first:g] >= lower)[0]
        if len(big):
            end = first + int(big[-1]) + 1
    print(g, first, end)
    for k in range(g):
        print("%.17g %.17g %.17g %.17g" % (A[k], L[k], B[k], P[k]))
    print("%.17g %.17g" % (B[g], P[g]))


main()
