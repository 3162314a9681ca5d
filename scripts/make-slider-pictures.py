#!/usr/bin/env python3
"""Draws the end pictures of the speed sliders and their masks (48 x 48
each) and writes them as PNG files and as the C++ byte tables the programs
are built with: 10100 slow (a snail) and 10101 fast (a hare), with their
masks 10102 and 10103. Masks are black where the picture shows. The volume
sliders' ends are scripts/make-text-dialog-pictures.py's.

Run from any folder; it rewrites resources/pictures/1010?-*.png and
platform/linux/SliderPictures.inc."""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, write_pictures  # noqa: E402

SIZE = 48
OUTLINE = (0x30, 0x28, 0x20)
SHELL = (0xC8, 0x80, 0x38)
SHELL_LINE = (0x80, 0x48, 0x18)
SNAIL_BODY = (0x98, 0xA8, 0x70)
HARE = (0xA8, 0x88, 0x60)
HARE_EAR = (0xF0, 0xB0, 0xB0)


def ellipse(cx, cy, rx, ry, angle=0.0):
    """A test of whether a pixel centre lies in the (turned) ellipse."""
    c, s = math.cos(angle), math.sin(angle)

    def inside(x, y):
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside


def polygon(points):
    def inside(x, y):
        px, py = x + 0.5, y + 0.5
        hit = False
        for i in range(len(points)):
            (x1, y1), (x2, y2) = points[i], points[i - 1]
            if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def paint(layers):
    """Rows of pixels: each (test, colour) over the ones before, on white;
    a pixel of a shape next to one outside every shape is outlined."""
    def shown(x, y):
        return 0 <= x < SIZE and 0 <= y < SIZE and any(test(x, y) for test, _ in layers)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            colour = WHITE
            for test, c in layers:
                if test(x, y):
                    colour = c
            if colour != WHITE and not all(shown(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                colour = OUTLINE
            row.append(colour)
        rows.append(row)
    return rows


def mask(layers):
    return [[BLACK if any(test(x, y) for test, _ in layers) else WHITE for x in range(SIZE)] for y in range(SIZE)]


def spiral(cx, cy, turns, outer):
    def inside(x, y):
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        d = math.hypot(dx, dy)
        a = (math.atan2(dy, dx) + 2 * math.pi) % (2 * math.pi)
        step = outer / turns
        # The spiral's radius grows by one step each turn.
        for k in range(turns + 1):
            r = (a / (2 * math.pi) + k) * step
            if abs(d - r) <= 0.9 and r <= outer:
                return True
        return False
    return inside


SNAIL = [
    (polygon([(4, 40), (10, 34), (40, 34), (45, 37), (44, 41), (6, 42)]), SNAIL_BODY),
    (ellipse(39, 30, 4, 6, 0.3), SNAIL_BODY),
    (polygon([(39, 26), (40, 26), (44, 14), (43, 13)]), SNAIL_BODY),
    (polygon([(37, 26), (38, 26), (37, 15), (36, 15)]), SNAIL_BODY),
    (ellipse(43.5, 13.5, 1.8, 1.8), OUTLINE),
    (ellipse(36.5, 14.5, 1.8, 1.8), OUTLINE),
    (ellipse(21, 24, 13, 12), SHELL),
    (spiral(21, 24, 3, 11), SHELL_LINE),
]

HARE_SHAPES = [
    (ellipse(20, 31, 15, 9, -0.15), HARE),
    (ellipse(8, 38, 6, 3.5, 0.3), HARE),
    (ellipse(31, 38, 7, 3, -0.4), HARE),
    (ellipse(37, 21, 7, 6, 0.2), HARE),
    (ellipse(30, 10, 2.8, 9, -0.45), HARE),
    (ellipse(30, 10, 1.3, 7, -0.45), HARE_EAR),
    (ellipse(36, 9, 2.8, 9, -0.15), HARE),
    (ellipse(36, 9, 1.3, 7, -0.15), HARE_EAR),
    (ellipse(5, 27, 3.5, 3.5), WHITE),
    (ellipse(39.5, 19.5, 1.6, 1.6), OUTLINE),
    (ellipse(44, 23, 1.3, 1.3), HARE_EAR),
]
# The white tail is part of the picture: the outline keeps it apart.

def picture(layers):
    return lambda: paint(layers)


def masked(layers):
    return lambda: mask(layers)


PICTURES = [
    (10100, "speed-slow", picture(SNAIL)),
    (10101, "speed-fast", picture(HARE_SHAPES)),
    (10102, "speed-slow-mask", masked(SNAIL)),
    (10103, "speed-fast-mask", masked(HARE_SHAPES)),
]


def main():
    write_pictures(__file__, "The graphic sliders' end pictures and their masks.", "SliderPictures.inc", PICTURES,
                   "KELVARO_SLIDER_PICTURES")


if __name__ == "__main__":
    main()
