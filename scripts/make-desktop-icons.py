#!/usr/bin/env python3
"""Draws the programs' icons for the desktop's menu and file manager, in the
hicolor theme's sizes, from the motifs of their own pictures: the editor's
is the about box's sky, sun, hills and speech bubble with the name's first
letter; the Player's is the start-up logo's open book under a bubble of
three coloured dots, on its dark ground. Shapes are drawn at every size
from their outlines, 4 x 4 samples a pixel, with transparent corners.

Run from any folder; it rewrites resources/icons/<size>/kelvaro.png and
resources/icons/<size>/kelvaro-player.png."""

import math
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import GLYPHS, TOP  # noqa: E402

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SAMPLES = 4

INK = (0x20, 0x28, 0x40)
SKY_TOP = (0x58, 0x9C, 0xE0)
SKY_LOW = (0xC8, 0xE4, 0xF8)
SUN = (0xFF, 0xD0, 0x40)
HILL = (0x50, 0xA0, 0x48)
HILL_FAR = (0x78, 0xBC, 0x68)
WHITE = (0xFF, 0xFF, 0xFF)
NIGHT = (0x10, 0x14, 0x24)
PAGE = (0xF8, 0xF0, 0xDC)
COVER = (0xB0, 0x38, 0x30)
LINE = (0xB8, 0xB0, 0xA0)
DOTS = [(0xF0, 0xC0, 0x20), (0x40, 0xA0, 0x48), (0xC0, 0x40, 0x30)]


def rounded_square(x, y, radius=0.16, inset=0.03):
    """Inside the icon's ground: a square with rounded corners."""
    lo, hi = inset + radius, 1 - inset - radius
    dx = max(lo - x, 0, x - hi)
    dy = max(lo - y, 0, y - hi)
    return dx * dx + dy * dy <= radius * radius and inset <= x <= 1 - inset and inset <= y <= 1 - inset


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def in_letter(x, y, letter, left, top, cell):
    """Inside the pixel font's glyph whose cells are cell wide."""
    col = math.floor((x - left) / cell)
    row = math.floor((y - top) / cell)
    rows = GLYPHS[letter]
    return 0 <= row < len(rows) and 0 <= col < len(rows[0]) and rows[row][col] == "1"


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def shrunk(triangle, by):
    """The triangle with its corners moved by toward its middle."""
    mx = sum(p[0] for p in triangle) / 3
    my = sum(p[1] for p in triangle) / 3
    out = []
    for px, py in triangle:
        d = math.hypot(px - mx, py - my)
        t = max(0.0, (d - by * 2) / d)
        out.append((mx + (px - mx) * t, my + (py - my) * t))
    return out


def bubble(x, y, cx, cy, rx, ry, tail, edge):
    """A speech bubble with an ink edge: its colour at (x, y), or None outside."""
    if not (in_ellipse(x, y, cx, cy, rx, ry) or in_triangle(x, y, *tail)):
        return None
    if in_ellipse(x, y, cx, cy, rx - edge, ry - edge) or in_triangle(x, y, *shrunk(tail, edge)):
        return WHITE
    return INK


def editor(x, y, size):
    if not rounded_square(x, y):
        return None
    colour = mix(SKY_TOP, SKY_LOW, y)
    if in_ellipse(x, y, 0.76, 0.24, 0.13, 0.13):
        colour = SUN
    if y > 0.70 + 0.05 * math.sin(x * 5.0 + 0.6):
        colour = HILL_FAR
    if y > 0.80 + 0.05 * math.sin(x * 6.5 + 2.4):
        colour = HILL
    edge = max(0.025, 1.0 / size)
    tail = ((0.30, 0.52), (0.44, 0.55), (0.26, 0.70))
    b = bubble(x, y, 0.42, 0.42, 0.32, 0.19, tail, edge)
    if b is not None:
        colour = b
        # The name's first letter where the icon is large enough to read it.
        if size >= 32 and b == WHITE and in_letter(x, y, "K", 0.42 - 2.5 * 0.036, 0.42 - 3.5 * 0.036, 0.036):
            colour = INK
    return colour


def player(x, y, size):
    if not rounded_square(x, y):
        return None
    colour = NIGHT
    # The open book: two pages over a cover edge, a fold between them.
    left, right, top, bottom = 0.14, 0.86, 0.50, 0.86
    if left - 0.03 <= x <= right + 0.03 and top + 0.03 <= y <= bottom + 0.03:
        colour = COVER
    if left <= x <= right and top <= y <= bottom:
        colour = PAGE
        if abs(x - 0.5) < max(0.012, 0.6 / size):
            colour = COVER
        elif size >= 32:
            for k in range(4):
                row = top + 0.08 + k * 0.07
                if abs(y - row) < 0.008 and (left + 0.05 <= x <= 0.45 or 0.55 <= x <= right - 0.05):
                    colour = LINE
    edge = max(0.025, 1.0 / size)
    tail = ((0.36, 0.36), (0.48, 0.38), (0.34, 0.50))
    b = bubble(x, y, 0.5, 0.26, 0.32, 0.15, tail, edge)
    if b is not None:
        colour = b
        for k, dot in enumerate(DOTS):
            if in_ellipse(x, y, 0.34 + k * 0.16, 0.26, 0.055, 0.055):
                colour = dot
    return colour


def render(scene, size):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = scene((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size, size)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            n = SAMPLES * SAMPLES
            row.append((r // a, g // a, b // a, 255 * a // n) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def png_rgba(rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    for size in SIZES:
        folder = os.path.join(TOP, "resources", "icons", str(size))
        os.makedirs(folder, exist_ok=True)
        for name, scene in (("kelvaro", editor), ("kelvaro-player", player)):
            with open(os.path.join(folder, name + ".png"), "wb") as out:
                out.write(png_rgba(render(scene, size)))


if __name__ == "__main__":
    main()
