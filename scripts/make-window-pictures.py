#!/usr/bin/env python3
"""Draws the main window's pictures and writes them as PNG files and as the
C++ byte tables the programs are built with: 16414 the picture that cannot
be shown (a white question mark on black, 64 x 48), 16700 and 16701 the
paused indicator and its mask (two upright bars, 64 x 64), 16702 and 16703
the waiting-for-input indicator and its mask (a clock and a mouse, 64 x 64).
Masks are black where the picture shows.

Run from any folder; it rewrites resources/pictures/16*.png and
platform/linux/WindowPictures.inc."""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, canvas, text, write_pictures  # noqa: E402

LIGHT = (0xF0, 0xF0, 0xF0)
DARK = (0x30, 0x30, 0x30)
GREY = (0xB0, 0xB0, 0xB0)

# Not the shared font's "?" (one pixel differs): the picture stays as built.
QUESTION = {"?": ["01110", "10001", "00001", "00010", "00100", "00000", "00100"]}


def missing_picture():
    p = canvas(64, 48, BLACK)
    scale = 4
    left, top = (64 - 5 * scale) // 2, (48 - 7 * scale) // 2
    text(p, "?", left, top, scale, WHITE, glyphs=QUESTION)
    return p


BARS = [(16, 28), (36, 48)]


def inside_bar(x, y):
    return any(a <= x < b for a, b in BARS) and 12 <= y < 52


def pause_picture():
    p = canvas(64, 64, BLACK)
    for y in range(64):
        for x in range(64):
            if inside_bar(x, y):
                edge = not (inside_bar(x - 2, y) and inside_bar(x + 2, y) and inside_bar(x, y - 2) and inside_bar(x, y + 2))
                p[y][x] = DARK if edge else LIGHT
    return p


def pause_mask():
    return [[BLACK if inside_bar(x, y) else WHITE for x in range(64)] for y in range(64)]


CLOCK = (26, 26, 22)
MOUSE = (42, 34, 60, 60)


def in_clock(x, y, r=CLOCK[2]):
    return (x - CLOCK[0]) ** 2 + (y - CLOCK[1]) ** 2 <= r * r


def in_mouse(x, y):
    left, top, right, bottom = MOUSE
    if not (left <= x < right and top <= y < bottom):
        return False
    # Rounded ends: a half disc at the top and at the bottom.
    cx, radius = (left + right - 1) / 2, (right - left) / 2
    for cy in (top + radius, bottom - radius):
        if (y < top + radius and cy == top + radius) or (y > bottom - radius and cy == bottom - radius):
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return True


def on_segment(x, y, x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width


def wait_picture():
    p = canvas(64, 64, BLACK)
    cx, cy, r = CLOCK
    for y in range(64):
        for x in range(64):
            if in_clock(x, y):
                p[y][x] = DARK if not in_clock(x, y, r - 3) else WHITE
                if on_segment(x, y, cx, cy, cx, cy - 15, 1.5) or on_segment(x, y, cx, cy, cx + 10, cy + 4, 1.5):
                    p[y][x] = DARK
            if in_mouse(x, y):
                edge = not (in_mouse(x - 2, y) and in_mouse(x + 2, y) and in_mouse(x, y - 2) and in_mouse(x, y + 2))
                p[y][x] = DARK if edge else GREY
                if x == (MOUSE[0] + MOUSE[2]) // 2 and y < MOUSE[1] + 10:
                    p[y][x] = DARK
    return p


def wait_mask():
    return [[BLACK if in_clock(x, y) or in_mouse(x, y) else WHITE for x in range(64)] for y in range(64)]


PICTURES = [
    (16414, "missing-picture", missing_picture),
    (16700, "pause-indicator", pause_picture),
    (16701, "pause-indicator-mask", pause_mask),
    (16702, "wait-indicator", wait_picture),
    (16703, "wait-indicator-mask", wait_mask),
]


def main():
    write_pictures(__file__, "The main window's picture for what cannot be shown and its two indicators.",
                   "WindowPictures.inc", PICTURES)


if __name__ == "__main__":
    main()
