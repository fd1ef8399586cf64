#!/usr/bin/env python3
"""Writes synthetic DFT kernel model files for tests, benchmarks and a
demonstration models folder.

A pore-size kernel ("*.df3", N2 at 77.35 K): class j of width W_j (angstroms)
fills with liquid-density nitrogen around p_j = exp(-40 / W_j), on top of a
monolayer that grows Langmuir-like at low pressure. A surface-energy kernel
("*.df2"): class j of adsorption energy E_j (kJ/mol) is a Langmuir monolayer
with half-coverage pressure exp(-E_j / (R T)).

Layout, little-endian: identifier record (version byte 2: u16 kind, u16
choice1, u16 choice2, f64 temperature, four text records; version 1: the
same numbers and narrow fields of 4, 40, 40 and 128 bytes), f64 fill
threshold, u32 n + n f64 pressures, u32 m + m f64 widths, u32 rows, u32
columns, rows x columns f64 row by row (cm3 STP per m2).

Usage:
  make_dft_kernels.py pore OUT.df3 [--pressures N] [--classes M] ...
  make_dft_kernels.py energy OUT.df2 [--pressures N] [--classes M] ...
  make_dft_kernels.py demo FOLDER      (one of each in FOLDER)
"""
import argparse
import math
import os
import struct
import sys

TEMPERATURE = 77.35
R = 8.314462618e-3            # kJ/(mol K)
LIQUID_STP = 647.0            # cm3 STP of N2 per cm3 of liquid
MONOLAYER = 0.231             # cm3 STP per m2 (0.162 nm2 a molecule)
FULL_DENSITY = LIQUID_STP / 22414.0   # mol per cm3 of pore space


def text_record(text):
    data = (text.encode("utf-16-le") + b"\0\0") if text else b""
    return struct.pack("<BHI", 0xE0, 1, len(data)) + data


def narrow_field(text, width):
    raw = text.encode("cp1252")[: width - 1]
    return raw + b"\0" * (width - len(raw))


def identifier(kind, choice1, choice2, temperature, texts, version):
    out = struct.pack("<BHHHd", version, kind, choice1, choice2, temperature)
    if version == 1:
        for text, width in zip(texts, (4, 40, 40, 128)):
            out += narrow_field(text, width)
    else:
        for text in texts:
            out += text_record(text)
    return out


def geometric(first, last, count):
    if count == 1:
        return [first]
    ratio = (last / first) ** (1.0 / (count - 1))
    return [first * ratio ** k for k in range(count)]


def pore_kernel(pressures, widths, geometry):
    g = 4.0 if geometry == 1 else 2.0
    rows = []
    for p in pressures:
        row = []
        for w in widths:
            full = w * 1e-4 / g * LIQUID_STP          # cm3 STP per m2 when full
            pj = math.exp(-40.0 / w)
            filled = 1.0 / (1.0 + (pj / p) ** 6)
            mono = MONOLAYER * (p / 1e-4) / (1.0 + p / 1e-4)
            row.append(min(full, mono) * (1.0 - filled) + full * filled)
        rows.append(row)
    return rows


def energy_kernel(pressures, energies):
    rows = []
    for p in pressures:
        rows.append([MONOLAYER * (p / math.exp(-e / (R * TEMPERATURE)))
                     / (1.0 + p / math.exp(-e / (R * TEMPERATURE))) for e in energies])
    return rows


def model_bytes(kind, n, m, geometry=0, name=None, version=2, adsorptive="N2",
                temperature=TEMPERATURE, low=1e-6, high=0.995):
    pressures = geometric(low, high, n)
    if kind == 0:
        widths = geometric(3.5, 1000.0, m)
        kernel = pore_kernel(pressures, widths, geometry)
        threshold = 0.5 * FULL_DENSITY
        # The type text follows the kind text in the report headers
        # ("Model: Pore Size, Slit Geometry"): it names what the kind does not.
        texts = (adsorptive, name or "Synthetic N2 pores", ("Slit Geometry", "Cylindrical Geometry")[geometry],
                 "synthetic N2 pore-size kernel at 77.35 K")
    else:
        widths = [2.0 + 18.0 * k / max(m - 1, 1) for k in range(m)]
        kernel = energy_kernel(pressures, widths)
        threshold = 0.0
        texts = (adsorptive, name or "Synthetic N2 energies", "Langmuir Sites",
                 "synthetic N2 surface-energy kernel at 77.35 K")
    out = identifier(kind, 0, geometry, temperature, texts, version)
    out += struct.pack("<d", threshold)
    out += struct.pack("<I", n) + struct.pack("<%dd" % n, *pressures)
    out += struct.pack("<I", m) + struct.pack("<%dd" % m, *widths)
    out += struct.pack("<II", n, m)
    for row in kernel:
        out += struct.pack("<%dd" % m, *row)
    return out


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=("pore", "energy", "demo"))
    parser.add_argument("out")
    parser.add_argument("--pressures", type=int, default=100)
    parser.add_argument("--classes", type=int, default=80)
    parser.add_argument("--geometry", type=int, choices=(0, 1), default=0,
                        help="0 slit, 1 cylinder")
    parser.add_argument("--name")
    parser.add_argument("--adsorptive", default="N2")
    parser.add_argument("--temperature", type=float, default=TEMPERATURE)
    parser.add_argument("--id-version", type=int, choices=(1, 2), default=2)
    args = parser.parse_args(argv)
    if args.what == "demo":
        os.makedirs(args.out, exist_ok=True)
        files = (("n2_slit_pores.df3", 0, 0), ("n2_cylinder_pores.df3", 0, 1), ("n2_energies.df2", 1, 0))
        for name, kind, geometry in files:
            label = {("n2_slit_pores.df3"): "N2 slit pores (synthetic)",
                     ("n2_cylinder_pores.df3"): "N2 cylindrical pores (synthetic)",
                     ("n2_energies.df2"): "N2 surface energy (synthetic)"}[name]
            with open(os.path.join(args.out, name), "wb") as f:
                f.write(model_bytes(kind, args.pressures, args.classes, geometry, label))
        return 0
    data = model_bytes(0 if args.what == "pore" else 1, args.pressures, args.classes, args.geometry,
                       args.name, args.id_version, args.adsorptive, args.temperature)
    with open(args.out, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
