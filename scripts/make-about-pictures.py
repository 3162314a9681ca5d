#!/usr/bin/env python3
"""Draws the pictures of the program's own about boxes and writes them as
PNG files and as the C++ byte tables the programs are built with: 32764 the
banner strip that slides back and forth under the title (a row of little
story scenes, 1200 x 113), 32767 the box's picture (the program's name over
a sky, 400 x 220). Rows 104 to 216 of the picture are the strip's left end,
where the sliding window starts, so that the first tick changes nothing.

Run from any folder; it rewrites resources/pictures/32764-*.png,
resources/pictures/32767-*.png and platform/linux/AboutPictures.inc."""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import Picture, write_pictures  # noqa: E402

STRIP_W, STRIP_H = 1200, 113
PICTURE_W, PICTURE_H = 400, 220
BAND_TOP = 104  # where the strip's window lies in the picture

INK = (0x20, 0x28, 0x40)
SUN = (0xFF, 0xD0, 0x40)
HILL = (0x50, 0xA0, 0x48)
HILL_FAR = (0x78, 0xBC, 0x68)
CLOUD = (0xFF, 0xFF, 0xFF)
TRUNK = (0x7A, 0x50, 0x30)
LEAVES = (0x2E, 0x80, 0x3A)
WALL = (0xF0, 0xE0, 0xC0)
ROOF = (0xB0, 0x38, 0x30)
WINDOW = (0x60, 0x90, 0xD0)
BALLOONS = [(0xE0, 0x40, 0x40), (0x40, 0x70, 0xE0), (0xF0, 0xB0, 0x20), (0x90, 0x50, 0xC0)]
BUBBLE_EDGE = (0x30, 0x30, 0x60)
PETALS = [(0xF0, 0x60, 0x90), (0xFF, 0xE0, 0x50), (0xFF, 0xFF, 0xFF)]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def sky(p, top, height):
    for y in range(height):
        colour = mix((0x60, 0xA8, 0xE8), (0xD8, 0xEC, 0xFF), y / max(height - 1, 1))
        for x in range(p.w):
            p.px[top + y][x] = colour


def house(p, x, ground):
    p.rect(x, ground - 26, 34, 26, WALL)
    p.polygon([(x - 4, ground - 26), (x + 17, ground - 44), (x + 38, ground - 26)], ROOF)
    p.rect(x + 5, ground - 20, 8, 8, WINDOW)
    p.rect(x + 21, ground - 16, 8, 16, TRUNK)


def tree(p, x, ground, size):
    p.rect(x - 2, ground - size, 5, size, TRUNK)
    p.disc(x + 0.5, ground - size - size * 0.35, size * 0.55, LEAVES)


def cloud(p, x, y):
    for dx, dy, r in ((0, 0, 9), (11, -4, 11), (23, 0, 9), (11, 4, 8)):
        p.disc(x + dx, y + dy, r, CLOUD)


def balloons(p, x, ground, seed):
    for i in range(3):
        bx, by = x + i * 9, 26 + ((seed + i) % 3) * 6
        p.line(bx, by + 7, x + 9, ground - 6, 1, INK)
        p.disc(bx, by, 6.5, BALLOONS[(seed + i) % len(BALLOONS)])


def bubble(p, x, y):
    for yy in range(y - 14, y + 22):
        for xx in range(x - 32, x + 33):
            inside = ((xx - x) / 30) ** 2 + ((yy - y) / 12) ** 2 <= 1.0
            t = yy - (y + 8)
            tail = 0 <= t < 12 and x - 14 - t // 2 <= xx <= x - 6 - t
            if inside or tail:
                edge = ((xx - x) / 28) ** 2 + ((yy - y) / 10) ** 2 > 1.0 and not tail
                p.put(xx, yy, BUBBLE_EDGE if edge else CLOUD)
    for i in range(3):
        p.disc(x - 10 + i * 10, y, 2.5, INK)


def flowers(p, x, ground, seed):
    for i in range(5):
        fx = x + i * 7
        p.line(fx, ground - 1, fx, ground - 8 - (i % 2) * 3, 1, LEAVES)
        p.disc(fx, ground - 9 - (i % 2) * 3, 2.5, PETALS[(seed + i) % len(PETALS)])


def strip():
    p = Picture(STRIP_W, STRIP_H, (0, 0, 0))
    sky(p, 0, STRIP_H)
    p.disc(60, 24, 14, SUN)
    for x in range(STRIP_W):
        far = 70 + 8 * math.sin(x / 47.0)
        near = 88 + 6 * math.sin(x / 31.0 + 1.3)
        for y in range(int(far), STRIP_H):
            p.px[y][x] = HILL if y >= near else HILL_FAR
    # One small scene every 100 pixels, each unlike its neighbours, so that
    # the slide is seen whichever part shows.
    scenes = [house, tree, balloons, bubble, flowers, tree, house, bubble, flowers, balloons, house, tree]
    for k, kind in enumerate(scenes):
        x = 20 + k * 100
        ground = int(88 + 6 * math.sin((x + 17) / 31.0 + 1.3)) + 6
        if kind is house:
            house(p, x, ground)
            tree(p, x + 52, ground, 16)
        elif kind is tree:
            tree(p, x + 10, ground, 22)
            tree(p, x + 40, ground, 14)
        elif kind is balloons:
            balloons(p, x + 20, ground, k)
        elif kind is bubble:
            bubble(p, x + 40, 30)
        else:
            flowers(p, x + 15, ground, k)
        cloud(p, x + 60 + (k % 3) * 7, 14 + (k % 2) * 6)
    # The two ends are marked, so that the turn at either end shows.
    p.rect(0, 0, 3, STRIP_H, INK)
    p.rect(STRIP_W - 3, 0, 3, STRIP_H, INK)
    return p


def picture():
    p = Picture(PICTURE_W, PICTURE_H, (0, 0, 0))
    sky(p, 0, BAND_TOP)
    p.disc(340, 40, 22, SUN)
    cloud(p, 40, 24)
    cloud(p, 200, 84)
    # The program's name, with a shadow.
    p.text("KELVARO", 47, 31, 6, (0x90, 0xA8, 0xC8))
    p.text("KELVARO", 44, 28, 6, INK)
    band = strip()
    for y in range(BAND_TOP, PICTURE_H):
        row = min(y - BAND_TOP, STRIP_H - 1)
        for x in range(PICTURE_W):
            p.px[y][x] = band.px[row][x]
    return p


PICTURES = [
    (32764, "about-banner", strip),
    (32767, "about-picture", picture),
]


def main():
    write_pictures(__file__, "The about boxes' picture and their sliding banner strip.", "AboutPictures.inc",
                   PICTURES, table_macro="KELVARO_ABOUT_PICTURES")


if __name__ == "__main__":
    main()
