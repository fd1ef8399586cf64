#!/usr/bin/env python3
"""Draws the two-colour bitmap strips and cursors of the manual-control
schematics into resources/dialogs/images/manualcontrol (run it again after a
change; the pictures are kept in the repository).

A strip is divided into equal cells: one column per state frame, then the
shape mask column when the control has one; one row, or two for a control
that takes the focus (row 1 is the focused look). Black is ink: copied into
the schematic, ink takes the control's colour in the mask column and is
combined by exclusive or in the frames, so a frame's ink over the shape
shows black. Pictures are written as 1-bit greyscale PNG files.

Usage: gen_manualcontrol_bitmaps.py [OUTPUT_FOLDER]
"""
import os
import struct
import sys
import zlib


class Cell:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.ink = [[False] * w for _ in range(h)]

    def dot(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.ink[y][x] = True

    def rect(self, x0, y0, x1, y1):  # filled, inclusive
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y)

    def frame(self, x0, y0, x1, y1):
        for x in range(x0, x1 + 1):
            self.dot(x, y0)
            self.dot(x, y1)
        for y in range(y0, y1 + 1):
            self.dot(x0, y)
            self.dot(x1, y)

    def dotted_frame(self):
        for x in range(0, self.w, 2):
            self.dot(x, 0)
            self.dot(x, self.h - 1)
        for y in range(0, self.h, 2):
            self.dot(0, y)
            self.dot(self.w - 1, y)

    def fill_if(self, pred):
        for y in range(self.h):
            for x in range(self.w):
                if pred(x, y):
                    self.dot(x, y)


def write_png(path, cells_rows):
    """cells_rows: list of rows, each a list of Cells of equal size."""
    ch = cells_rows[0][0].h
    cw = cells_rows[0][0].w
    width = cw * len(cells_rows[0])
    height = ch * len(cells_rows)
    raw = bytearray()
    for r, row in enumerate(cells_rows):
        for y in range(ch):
            raw.append(0)
            bits = []
            for cell in row:
                bits.extend(0 if cell.ink[y][x] else 1 for x in range(cw))
            while len(bits) % 8:
                bits.append(1)
            for i in range(0, len(bits), 8):
                v = 0
                for b in bits[i:i + 8]:
                    v = (v << 1) | b
                raw.append(v)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 1, 0, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


# ---- pipe pieces (8 x 8, one row) ------------------------------------------
N, E, S, W = 'n', 'e', 's', 'w'


def arms(cell, which):
    """Pipes of two pixels' width from the centre to the named edges."""
    c0, c1 = cell.w // 2 - 1, cell.w // 2
    m0, m1 = cell.h // 2 - 1, cell.h // 2
    cell.rect(c0, m0, c1, m1)
    if N in which:
        cell.rect(c0, 0, c1, m1)
    if S in which:
        cell.rect(c0, m0, c1, cell.h - 1)
    if W in which:
        cell.rect(0, m0, c1, m1)
    if E in which:
        cell.rect(c0, m0, cell.w - 1, m1)


def piece(which):
    c = Cell(8, 8)
    arms(c, which)
    return c


def arrow(direction):
    c = Cell(8, 8)
    if direction in 'rl':
        arms(c, 'ew')
        for i in range(3):
            x = 5 - i if direction == 'r' else 2 + i
            c.rect(x, 3 - i - 1 if i else 2, x, 4 + i + 1 if i else 5)
    else:
        arms(c, 'ns')
        for i in range(3):
            y = 5 - i if direction == 'd' else 2 + i
            c.rect(3 - i - 1 if i else 2, y, 4 + i + 1 if i else 5, y)
    return c


def gauge_dot():
    c = Cell(8, 8)
    c.frame(1, 1, 6, 6)
    c.rect(3, 3, 4, 4)
    return c


def vessel(w, h, open_side):
    """A masked vessel: outline frame, with a pipe stub on one side."""
    frame = Cell(w, h)
    frame.frame(1, 1, w - 2, h - 2)
    if open_side == 'n':
        frame.rect(w // 2 - 1, 0, w // 2, 1)
    elif open_side == 's':
        frame.rect(w // 2 - 1, h - 2, w // 2, h - 1)
    else:
        frame.rect(0, h // 2 - 1, 1, h // 2)
    mask = Cell(w, h)
    mask.rect(1, 1, w - 2, h - 2)
    for y in range(h):
        for x in range(w):
            if frame.ink[y][x]:
                mask.dot(x, y)
    return frame, mask


def write_pieces(out):
    one = {
        1030: 'ew', 1031: 'ns', 1032: 'es', 1033: 'ws', 1051: 'ne', 1052: 'nw',
        1034: 'ews', 1035: 'ewn', 1054: 'nse', 1055: 'nsw', 1056: 'nesw',
        1057: 'e', 1037: 'w', 1038: 'n', 1022: 's', 1050: 'ew', 1039: 'ns',
        1053: 'ew', 1023: 'ns',
    }
    for bid, which in one.items():
        cell = piece(which)
        if bid == 1050:  # a flow restrictor on a horizontal line
            cell.rect(3, 1, 4, 6)
        elif bid == 1039:  # a flow restrictor on a vertical line
            cell.rect(1, 3, 6, 4)
        elif bid == 1053:  # a filter on a horizontal line
            cell.frame(2, 1, 5, 6)
        elif bid == 1023:  # a filter on a vertical line
            cell.frame(1, 2, 6, 5)
        write_png(os.path.join(out, f'bmp{bid}.png'), [[cell]])
    write_png(os.path.join(out, 'bmp1036.png'), [[arrow(d) for d in 'rlud']])
    write_png(os.path.join(out, 'bmp1020.png'), [[arrow('r'), arrow('l')]])
    arrows_v = [Cell(8, 8), Cell(8, 8)]
    for i, d in enumerate('rl'):
        arrows_v[i] = arrow(d)
        arrows_v[i].rect(0, 0, 7, 0)
    write_png(os.path.join(out, 'bmp1021.png'), [arrows_v])
    for bid, (w, h, side) in {1040: (16, 16, 'n'), 1041: (16, 16, 's'), 1058: (24, 16, 'w'),
                              3059: (16, 24, 'n')}.items():
        frame, mask = vessel(w, h, side)
        write_png(os.path.join(out, f'bmp{bid}.png'), [[frame, mask]])


# ---- valves (16 x 16, two frames, mask, two rows) --------------------------
def transposed(cell):
    t = Cell(cell.h, cell.w)
    for y in range(cell.h):
        for x in range(cell.w):
            if cell.ink[y][x]:
                t.dot(y, x)
    return t


def valve_strip(vertical, out, bid):
    """A bow tie across a horizontal pipe; the vertical valve is the same
    picture turned about its diagonal."""
    size = 16

    def inside(x, y):
        return 2 <= x <= 13 and 0 <= y < size and abs(y - 7.5) <= abs(x - 7.5) + 0.5

    rows = []
    for focused in (False, True):
        mask = Cell(size, size)
        mask.fill_if(inside)
        closed = Cell(size, size)
        opened = Cell(size, size)
        for cell in (closed, opened, mask):
            # pipe stubs to the cell edges
            cell.rect(0, 7, 1, 8)
            cell.rect(14, 7, 15, 8)
        for cell in (closed, opened):
            # the outline of the bow tie
            for y in range(size):
                for x in range(size):
                    if inside(x, y) and any(not inside(x + dx, y + dy)
                                            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                        cell.dot(x, y)
        # the gate across the waist: coloured while open, black while closed
        closed.rect(7, 3, 8, 12)
        mask.rect(7, 3, 8, 12)
        if focused:
            for cell in (closed, opened, mask):
                cell.dotted_frame()
        row = [closed, opened, mask]
        rows.append([transposed(c) for c in row] if vertical else row)
    write_png(os.path.join(out, f'bmp{bid}.png'), rows)


# ---- elevator (24 x 24, five frames, mask, two rows) -----------------------
def elevator_strip(out):
    w = h = 24
    rows = []
    for focused in (False, True):
        mask = Cell(w, h)
        mask.rect(6, 2, 17, 21)
        frames = []
        for state in range(5):
            c = Cell(w, h)
            c.frame(6, 2, 17, 21)          # the shaft
            level = {0: 18, 1: 11, 2: 4, 3: 11, 4: 11}[state]
            c.rect(7, level, 16, level + 1)  # the platform
            if state == 3:                   # rising: an arrow up
                for i in range(3):
                    c.rect(11 - i, 5 + i, 12 + i, 5 + i)
                c.rect(11, 8, 12, 10)
            if state == 4:                   # lowering: an arrow down
                for i in range(3):
                    c.rect(11 - i, 18 - i, 12 + i, 18 - i)
                c.rect(11, 13, 12, 15)
            frames.append(c)
        if focused:
            for c in frames + [mask]:
                c.dotted_frame()
        rows.append(frames + [mask])
    write_png(os.path.join(out, 'bmp1047.png'), rows)


# ---- servo valves (16 x 16, three frames, mask, two rows) -------------------
def servo_strip(out, bid, kind):
    size = 16
    rows = []
    for focused in (False, True):
        def stubs(c):
            # toward the pipes by orientation
            if kind in (0, 'ext', 'target'):
                c.rect(0, 7, 1, 8)
                c.rect(14, 7, 15, 8)
            elif kind == 1:
                c.rect(7, 0, 8, 1)
                c.rect(7, 14, 8, 15)
            elif kind == 2:
                c.rect(0, 7, 1, 8)
                c.rect(7, 14, 8, 15)
            else:
                c.rect(14, 7, 15, 8)
                c.rect(7, 14, 8, 15)

        mask = Cell(size, size)
        mask.rect(2, 2, 13, 13)
        stubs(mask)
        frames = []
        for state in range(3):
            c = Cell(size, size)
            c.frame(2, 2, 13, 13)
            stubs(c)
            if state == 0:
                c.rect(4, 7, 11, 8)       # closed: a bar
            else:
                c.frame(5, 5, 10, 10)     # open: a ring, filled in mode 1
                if state == 2:
                    c.rect(7, 7, 8, 8)
            if kind == 'target':
                c.rect(4, 4, 5, 5)
            frames.append(c)
        if focused:
            for c in frames + [mask]:
                c.dotted_frame()
        rows.append(frames + [mask])
    write_png(os.path.join(out, f'bmp{bid}.png'), rows)


def cursor(out, cid, up_down):
    c = Cell(16, 16)
    # a pointing hand reduced to a cross hair with a mark of its kind
    c.rect(7, 0, 8, 15)
    c.rect(0, 7, 15, 8)
    if up_down:
        for i in range(3):
            c.rect(7 - i, 1 + i, 8 + i, 1 + i)
            c.rect(7 - i, 14 - i, 8 + i, 14 - i)
    else:
        c.frame(4, 4, 11, 11)
    write_png(os.path.join(out, f'cur{cid}.png'), [[c]])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, '..', 'resources', 'dialogs', 'images', 'manualcontrol')
    os.makedirs(out, exist_ok=True)
    write_pieces(out)
    valve_strip(False, out, 1045)
    valve_strip(True, out, 1044)
    elevator_strip(out)
    for bid, kind in ((1068, 0), (1069, 1), (1070, 2), (1071, 3), (2018, 'ext'), (1025, 'target')):
        servo_strip(out, bid, kind)
    cursor(out, 1046, False)
    cursor(out, 1048, True)


if __name__ == '__main__':
    main()
