#!/usr/bin/env python3
"""Draws the pictures of the degas unit's schematic into
resources/dialogs/images/degasunit (run it again after a change; the
pictures are kept in the repository). The strips follow the rules of
gen_manualcontrol_bitmaps.py: one column per state frame, then the shape
mask column; two rows (the second the focused look) for controls that take
the focus; black is ink.

The layout of the degas unit gives each character a cell of 8 by 8 pixels.
Its pipes run through the middle of two cells (a vertical pipe is drawn in
pixels 7 and 8 of a piece 16 pixels wide, a horizontal one in rows 3 and 4
of a piece 8 pixels high), so that pipes, fittings, valves (32 by 24), the
servo valve (32 by 24) and the port heaters (48 by 32) line up.

  2061  |   vertical pipe (16 x 8)
  2062  ~   horizontal pipe (8 x 8)
  2063  t   tee, frames r (up, down, right), l (up, down, left),
            u (left, right, up), d (left, right, down) (16 x 8)
  2064  k   knee, frames r (right, down), l (left, down) (16 x 8)
  2065  c   cross (16 x 8)
  2066  !   flexible line, dashed (16 x 8)
  2067  M   valve: closed, open, mask (32 x 24, two rows)
  2068  J   servo valve: closed, open, controlling, mask (32 x 24, two rows)
  2028  F   port heater: off, on, mask (48 x 32, two rows; the lowest 8
            rows stay empty for the heater's first text row)
  1064      the heater's cursor

Usage: gen_degas_schematic_bitmaps.py [OUTPUT_FOLDER]
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("mcbitmaps", os.path.join(HERE, "gen_manualcontrol_bitmaps.py"))
mc = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(mc)
Cell, write_png = mc.Cell, mc.write_png


def pipe_cell(w, h, arms):
    """Arms of a pipe piece from its centre: n, s, e, w."""
    c = Cell(w, h)
    cx0, cx1 = w // 2 - 1, w // 2
    cy0, cy1 = 3, 4
    c.rect(cx0, cy0, cx1, cy1)
    if 'n' in arms:
        c.rect(cx0, 0, cx1, cy1)
    if 's' in arms:
        c.rect(cx0, cy0, cx1, h - 1)
    if 'w' in arms:
        c.rect(0, cy0, cx1, cy1)
    if 'e' in arms:
        c.rect(cx0, cy0, w - 1, cy1)
    return c


def pieces(out):
    write_png(os.path.join(out, "bmp2061.png"), [[pipe_cell(16, 8, "ns")]])
    write_png(os.path.join(out, "bmp2062.png"), [[pipe_cell(8, 8, "ew")]])
    write_png(os.path.join(out, "bmp2063.png"), [[pipe_cell(16, 8, a) for a in ("nse", "nsw", "ewn", "ews")]])
    write_png(os.path.join(out, "bmp2064.png"), [[pipe_cell(16, 8, a) for a in ("es", "ws")]])
    write_png(os.path.join(out, "bmp2065.png"), [[pipe_cell(16, 8, "nsew")]])
    dashed = Cell(16, 8)
    dashed.rect(7, 0, 8, 2)
    dashed.rect(7, 5, 8, 6)
    write_png(os.path.join(out, "bmp2066.png"), [[dashed]])


def stubs(c, w, h, top=True, bottom=True):
    if top:
        c.rect(w // 2 - 1, 0, w // 2, 3)
    if bottom:
        c.rect(w // 2 - 1, h - 4, w // 2, h - 1)


def outline(c, inside):
    for y in range(c.h):
        for x in range(c.w):
            if inside(x, y) and any(not inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                c.dot(x, y)


def valve(out):
    w, h = 32, 24

    def inside(x, y):
        # two triangles meeting at the waist (a bow tie across a vertical pipe)
        return 4 <= y <= 19 and 6 <= x <= 25 and abs(x - 15.5) <= abs(y - 11.5) + 0.5

    rows = []
    for focused in (False, True):
        mask = Cell(w, h)
        mask.fill_if(inside)
        closed, opened = Cell(w, h), Cell(w, h)
        for c in (closed, opened, mask):
            stubs(c, w, h)
        for c in (closed, opened):
            outline(c, inside)
        # the gate across the waist: black while closed
        closed.rect(9, 11, 22, 12)
        mask.rect(9, 11, 22, 12)
        row = [closed, opened, mask]
        if focused:
            for c in row:
                c.dotted_frame()
        rows.append(row)
    write_png(os.path.join(out, "bmp2067.png"), rows)


def servo(out):
    w, h = 32, 24
    rows = []
    for focused in (False, True):
        mask = Cell(w, h)
        mask.rect(6, 4, 25, 19)
        stubs(mask, w, h)
        frames = []
        for state in range(3):
            c = Cell(w, h)
            c.frame(6, 4, 25, 19)
            stubs(c, w, h)
            if state == 0:
                c.rect(9, 11, 22, 12)       # closed: a bar
            else:
                c.frame(11, 7, 20, 16)      # open: a ring, filled while controlling
                if state == 2:
                    c.rect(14, 10, 17, 13)
            frames.append(c)
        row = frames + [mask]
        if focused:
            for c in row:
                c.dotted_frame()
        rows.append(row)
    write_png(os.path.join(out, "bmp2068.png"), rows)


def heater(out):
    w, h = 48, 32
    rows = []
    for focused in (False, True):
        mask = Cell(w, h)
        mask.rect(8, 6, 39, 22)
        mask.rect(20, 3, 27, 5)             # the tube's top above the mantle
        stubs(mask, w, h, bottom=False)
        frames = []
        for state in range(2):
            c = Cell(w, h)
            c.frame(8, 6, 39, 22)           # the heating mantle
            stubs(c, w, h, bottom=False)
            c.rect(20, 3, 21, 19)           # the sample tube through it
            c.rect(26, 3, 27, 19)
            c.rect(20, 19, 27, 20)
            c.rect(20, 3, 27, 3)
            if state == 1:                  # on: heat marks either side
                for x0 in (11, 31):
                    for y in range(9, 20, 4):
                        c.rect(x0, y, x0 + 5, y)
            frames.append(c)
        row = frames + [mask]
        if focused:
            for c in row:
                c.dotted_frame()
        rows.append(row)
    write_png(os.path.join(out, "bmp2028.png"), rows)


def heater_cursor(out):
    c = Cell(16, 16)
    c.rect(7, 0, 8, 15)
    c.rect(0, 7, 15, 8)
    for y in (3, 12):
        c.rect(3, y, 12, y)
    write_png(os.path.join(out, "cur1064.png"), [[c]])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "resources", "dialogs", "images",
                                                             "degasunit")
    os.makedirs(out, exist_ok=True)
    pieces(out)
    valve(out)
    servo(out)
    heater(out)
    heater_cursor(out)


if __name__ == "__main__":
    main()
