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


# ---- pipe pieces -------------------------------------------------------------
# The schematic is laid out in cells of 8 x 8 pixels. A horizontal pipe runs
# through rows 3 and 4 of its cell row; a vertical pipe runs through the
# last column of its key's cell and the first of the next (columns 7 and 8
# of a piece 16 pixels wide), which is why a layout writes it as "|-". The
# pieces below keep to that grid, so that pieces placed next to each other
# meet without a gap, and a piece that covers a neighbour's cell (a long
# horizontal pipe under a tee) draws the same pipe there.
N, E, S, W = 'n', 'e', 's', 'w'
PIPE_ROWS = (3, 4)      # horizontal pipe, in a cell row
PIPE_COLUMNS = (7, 8)   # vertical pipe, in a piece 16 pixels wide


def joint(cell, which, cx=PIPE_COLUMNS[0], cy=PIPE_ROWS[0]):
    """Pipes two pixels wide from the joint at (cx, cy) to the named edges;
    a horizontal run without N or S reaches both edges."""
    cell.rect(cx, cy, cx + 1, cy + 1)
    if N in which:
        cell.rect(cx, 0, cx + 1, cy + 1)
    if S in which:
        cell.rect(cx, cy, cx + 1, cell.h - 1)
    if W in which:
        cell.rect(0, cy, cx + 1, cy + 1)
    if E in which:
        cell.rect(cx, cy, cell.w - 1, cy + 1)


def horizontal(width):
    c = Cell(width, 8)
    c.rect(0, PIPE_ROWS[0], width - 1, PIPE_ROWS[1])
    return c


def vertical(width=16, x=PIPE_COLUMNS[0]):
    c = Cell(width, 8)
    c.rect(x, 0, x + 1, 7)
    return c


def fitting(which):
    c = Cell(16, 8)
    joint(c, which)
    return c


def crossover():
    """A horizontal pipe (rows 11 and 12) hopping over a vertical one
    (columns 15 and 16), 32 x 16."""
    c = Cell(32, 16)
    c.rect(15, 0, 16, 15)
    c.rect(0, 11, 9, 12)
    c.rect(22, 11, 31, 12)
    for y in range(16):
        for x in range(32):
            r = ((x - 15.5) ** 2 + (y - 12) ** 2) ** 0.5
            if 5.0 <= r <= 7.0 and y <= 12:
                c.dot(x, y)
    return c


def filter_end():
    """The open end of a vertical pipe behind a filter."""
    c = Cell(16, 8)
    c.frame(4, 0, 11, 5)
    c.rect(7, 2, 8, 7)
    return c


def tube(w, h, cx):
    """A masked tube hanging from a neck at columns cx and cx + 1."""
    frame = Cell(w, h)
    frame.rect(cx, 0, cx + 1, 7)
    left, right = cx - 5, cx + 6
    top, bottom = 8, h - 1
    for x in range(left, right + 1):
        frame.dot(x, top)
    for y in range(top, bottom - 3):
        frame.dot(left, y)
        frame.dot(right, y)
    # the rounded bottom
    for y in range(bottom - 4, bottom + 1):
        for x in range(left, right + 1):
            dx = abs(x - (cx + 0.5))
            dy = y - (bottom - 4)
            if ((dx / 5.5) ** 2 + (dy / 4.5) ** 2) <= 1.0 and ((dx / 4.5) ** 2 + (dy / 3.5) ** 2) > 1.0:
                frame.dot(x, y)
    mask = Cell(w, h)
    for y in range(h):
        row = [x for x in range(w) if frame.ink[y][x]]
        if row and y >= top:
            mask.rect(min(row), y, max(row), y)
    for y in range(h):
        for x in range(w):
            if frame.ink[y][x]:
                mask.dot(x, y)
    return frame, mask


def write_pieces(out):
    # Pieces of the analyzer's layouts.
    write_png(os.path.join(out, 'bmp1030.png'), [[vertical()]])
    write_png(os.path.join(out, 'bmp1031.png'), [[vertical()]])
    write_png(os.path.join(out, 'bmp1032.png'), [[horizontal(8)]])
    write_png(os.path.join(out, 'bmp1033.png'), [[horizontal(16)]])
    write_png(os.path.join(out, 'bmp1034.png'), [[horizontal(32)]])
    write_png(os.path.join(out, 'bmp1035.png'), [[horizontal(16)]])
    # tees: right, left, up, down
    write_png(os.path.join(out, 'bmp1036.png'),
              [[fitting('nse'), fitting('nsw'), fitting('new'), fitting('sew')]])
    # corners opening downwards, then upwards: right, left
    write_png(os.path.join(out, 'bmp1020.png'), [[fitting('se'), fitting('sw')]])
    write_png(os.path.join(out, 'bmp1021.png'), [[fitting('ne'), fitting('nw')]])
    write_png(os.path.join(out, 'bmp1022.png'), [[crossover()]])
    write_png(os.path.join(out, 'bmp1023.png'), [[filter_end()]])
    p_frame, p_mask = tube(32, 32, 15)
    write_png(os.path.join(out, 'bmp1040.png'), [[p_frame, p_mask]])
    s_frame, s_mask = tube(16, 32, 7)
    write_png(os.path.join(out, 'bmp1041.png'), [[s_frame, s_mask]])
    m_frame, m_mask = tube(16, 24, 7)
    write_png(os.path.join(out, 'bmp3059.png'), [[m_frame, m_mask]])

    # The framework's other pieces, 8 x 8.
    one = {
        1051: 'ne', 1052: 'nw', 1054: 'nse', 1055: 'nsw', 1056: 'nesw',
        1057: 'e', 1037: 'w', 1038: 'n', 1050: 'ew', 1039: 'ns', 1053: 'ew',
    }
    for bid, which in one.items():
        cell = Cell(8, 8)
        joint(cell, which, 3, 3)
        if bid == 1050:  # a flow restrictor on a horizontal line
            cell.rect(3, 1, 4, 6)
        elif bid == 1039:  # a flow restrictor on a vertical line
            cell.rect(1, 3, 6, 4)
        elif bid == 1053:  # a filter on a horizontal line
            cell.frame(2, 1, 5, 6)
        write_png(os.path.join(out, f'bmp{bid}.png'), [[cell]])
    frame = Cell(24, 16)
    frame.frame(1, 1, 22, 14)
    frame.rect(0, 7, 1, 8)
    mask = Cell(24, 16)
    mask.rect(0, 1, 22, 14)
    write_png(os.path.join(out, 'bmp1058.png'), [[frame, mask]])


# ---- valves (32 x 24, two frames, mask, two rows) ---------------------------
# A bow tie across the pipe; the gate across its waist is black while the
# valve is closed and takes the valve's colour while it is open. Every pixel a frame draws lies inside the mask: outside
# it the exclusive or would show the control's colour inverted.
VALVE_W, VALVE_H = 32, 24


def valve_cells(vertical_valve, focused):
    w, h = VALVE_W, VALVE_H
    if vertical_valve:
        def inside(x, y):
            return 4 <= y <= 19 and 8 <= x <= 23 and abs(x - 15.5) <= abs(y - 11.5) + 0.5

        def stubs(c):
            c.rect(15, 0, 16, 4)
            c.rect(15, 19, 16, 23)

        def gate(c):
            c.rect(9, 11, 22, 12)
    else:
        def inside(x, y):
            return 6 <= x <= 25 and 2 <= y <= 21 and abs(y - 11.5) <= abs(x - 15.5) + 0.5

        def stubs(c):
            c.rect(0, 11, 6, 12)
            c.rect(25, 11, 31, 12)

        def gate(c):
            c.rect(15, 3, 16, 20)

    mask = Cell(w, h)
    mask.fill_if(inside)
    closed = Cell(w, h)
    opened = Cell(w, h)
    for c in (closed, opened, mask):
        stubs(c)
    for c in (closed, opened):
        for y in range(h):
            for x in range(w):
                if inside(x, y) and any(not inside(x + dx, y + dy)
                                        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    c.dot(x, y)
    gate(closed)
    gate(mask)
    if focused:
        for c in (closed, opened, mask):
            c.dotted_frame()
    return [closed, opened, mask]


def valve_strip(vertical_valve, out, bid):
    rows = [valve_cells(vertical_valve, focused) for focused in (False, True)]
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


# ---- servo valves (32 x 24, three frames, mask, two rows) -------------------
# A box on the pipe: a bar across it while closed, a ring while open, the
# ring filled while it holds the target (mode 1).
def servo_strip(out, bid, kind):
    w, h = VALVE_W, VALVE_H
    rows = []
    for focused in (False, True):
        def stubs(c):
            # toward the pipes by orientation
            if kind in (0, 3, 'ext', 'target'):
                c.rect(0, 11, 8, 12)
                c.rect(23, 11, 31, 12)
            elif kind == 1:
                c.rect(15, 0, 16, 4)
                c.rect(15, 19, 16, 23)
            else:
                c.rect(0, 11, 8, 12)
                c.rect(15, 19, 16, 23)

        mask = Cell(w, h)
        mask.rect(8, 4, 23, 19)
        stubs(mask)
        frames = []
        for state in range(3):
            c = Cell(w, h)
            c.frame(8, 4, 23, 19)
            stubs(c)
            if state == 0:
                c.rect(11, 11, 20, 12)    # closed: a bar
            else:
                c.frame(12, 8, 19, 15)    # open: a ring, filled in mode 1
                if state == 2:
                    c.rect(14, 10, 17, 13)
            if kind == 'target':
                c.rect(10, 6, 11, 7)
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
