#!/usr/bin/env python3
"""Draws the service-test window's icon (32 x 32 RGBA PNG): a sample tube
half filled, with a check mark beside it. Standard library only; run it to
rewrite resources/dialogs/images/servicetest/servicetest.png."""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 32
SUB = 4  # samples per pixel along each axis

OUTLINE = (40, 52, 84)
GLASS = (214, 232, 246)
LIQUID = (38, 132, 196)
CHECK = (30, 150, 60)


def in_tube(x, y, inset=0.0):
    """The tube: a vertical body from y = 3 to 22 with a round bottom."""
    cx, r = 12.0, 5.0 - inset
    top = 3.0 + inset
    if x < cx - r or x > cx + r:
        return False
    if top <= y <= 22.0:
        return True
    return y > 22.0 and (x - cx) ** 2 + (y - 22.0) ** 2 <= r * r


def in_rim(x, y):
    return 6.0 <= x <= 18.0 and 2.0 <= y <= 5.0


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def in_check(x, y):
    width = 1.8
    return (seg_dist(x, y, 17.5, 21.0, 22.0, 26.5) <= width or
            seg_dist(x, y, 22.0, 26.5, 29.5, 13.0) <= width)


def sample(x, y):
    """Colour and coverage of one sub-sample (None: transparent)."""
    if in_check(x, y):
        return CHECK
    if in_rim(x, y):
        return OUTLINE
    if in_tube(x, y):
        if not in_tube(x, y, 1.2):
            return OUTLINE
        return LIQUID if y >= 14.0 else GLASS
    return None


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type 0
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    c = sample(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits:
                row += bytes(int(round(a / hits)) for a in acc)
                row.append(int(round(255 * hits / (SUB * SUB))))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(pixels):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) +
            chunk(b"IEND", b""))


def main():
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources/dialogs/images/servicetest/servicetest.png"
    out.write_bytes(png(render()))


if __name__ == "__main__":
    main()
