#!/usr/bin/env python3
"""Draws the lamp bitmaps of the diagnostics view (2030 to 2035) into
resources/dialogs/images/diagnostics as 1-bit PNG files (run it again after
a change; the pictures are kept in the repository). Ink takes the lamp's
colour when drawn: a lit lamp is a full disc, an unlit one its ring.

Usage: gen_diagnostics_bitmaps.py [OUTPUT_FOLDER]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_manualcontrol_bitmaps import Cell, write_png  # noqa: E402

SIZE = 14


def lamp(lit):
    cell = Cell(SIZE, SIZE)
    c = (SIZE - 1) / 2.0
    outer = SIZE / 2.0
    cell.fill_if(lambda x, y: (x - c) ** 2 + (y - c) ** 2 <= outer ** 2 and
                 (lit or (x - c) ** 2 + (y - c) ** 2 >= (outer - 1.6) ** 2))
    return cell


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'dialogs', 'images', 'diagnostics')
    os.makedirs(out, exist_ok=True)
    for bid, lit in ((2030, True), (2031, False), (2032, False), (2033, True), (2034, False), (2035, True)):
        write_png(os.path.join(out, 'bmp%d.png' % bid), [[lamp(lit)]])


if __name__ == '__main__':
    main()
