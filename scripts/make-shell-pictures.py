#!/usr/bin/env python3
"""Draws the editor shell's pictures and writes them as PNG files and as the
C++ byte tables the programs are built with: 257 the splash and about-box
picture (a page of a picture story with the program's name, 450 x 280),
10000 and 10001 the start-up dialog's logo and its mask (an open book with
a speech bubble, 200 x 132). Masks are black where the picture shows.

Run from any folder; it rewrites resources/pictures/257-*.png,
resources/pictures/1000?-*.png and platform/linux/ShellPictures.inc."""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, canvas, text, write_pictures  # noqa: E402

INK = (0x20, 0x28, 0x40)
SUN = (0xFF, 0xD0, 0x40)
HILL = (0x50, 0xA0, 0x48)
HILL_FAR = (0x78, 0xBC, 0x68)
PAPER = (0xFA, 0xF4, 0xE4)
COVER = (0xB0, 0x38, 0x30)
BUBBLE_EDGE = (0x30, 0x30, 0x60)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def in_bubble(x, y, cx, cy, rx, ry, tail):
    inside = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0
    # The tail: a triangle down and to the left of the bubble.
    tx, ty, tw, th = tail
    if ty <= y < ty + th:
        t = (y - ty) / th
        inside = inside or (tx - t * tw * 0.6 <= x <= tx + tw * (1 - t))
    return inside


def about_picture():
    w, h = 450, 280
    p = canvas(w, h, WHITE)
    for y in range(h):
        sky = mix((0x60, 0xA8, 0xE8), (0xD8, 0xEC, 0xFF), y / h)
        for x in range(w):
            p[y][x] = sky
    for y in range(h):
        for x in range(w):
            if (x - 370) ** 2 + (y - 62) ** 2 <= 30 ** 2:
                p[y][x] = SUN
            far = 190 + 18 * math.sin(x / 55.0)
            near = 220 + 22 * math.sin(x / 40.0 + 2.0)
            if y >= near:
                p[y][x] = HILL
            elif y >= far:
                p[y][x] = HILL_FAR
    # A speech bubble holding the program's name.
    for y in range(h):
        for x in range(w):
            if in_bubble(x, y, 185, 95, 150, 52, (120, 135, 50, 40)):
                edge = not in_bubble(x, y, 185, 95, 147, 49, (122, 135, 46, 38))
                p[y][x] = BUBBLE_EDGE if edge else WHITE
    text(p, "KELVARO", 68, 74, 6, INK)
    return p


BOOK = (14, 52, 172, 72)  # left, top, width, height of the open book


def in_book(x, y):
    left, top, width, height = BOOK
    if not (left <= x < left + width and top <= y < top + height):
        return False
    # The pages sag a little towards the spine.
    mid = left + width / 2
    sag = 6 * (1 - abs(x - mid) / (width / 2))
    return y >= top + sag


def in_logo_bubble(x, y):
    return in_bubble(x, y, 118, 30, 62, 24, (92, 44, 24, 18))


def logo_picture():
    w, h = 200, 132
    p = canvas(w, h, BLACK)
    left, top, width, height = BOOK
    for y in range(h):
        for x in range(w):
            if in_book(x, y):
                inner = in_book(x - 3, y) and in_book(x + 3, y) and y < top + height - 4
                p[y][x] = PAPER if inner else COVER
                if abs(x - (left + width // 2)) <= 1:
                    p[y][x] = COVER
                # Lines of text on both pages.
                if inner and (y - top) % 9 == 0 and y > top + 12 and y < top + height - 10:
                    if left + 12 < x < left + width // 2 - 8 or left + width // 2 + 8 < x < left + width - 12:
                        p[y][x] = (0x90, 0x90, 0xA0)
            if in_logo_bubble(x, y):
                edge = not in_bubble(x, y, 118, 30, 59, 21, (94, 44, 20, 16))
                p[y][x] = BUBBLE_EDGE if edge else WHITE
    for i, cx in enumerate((98, 118, 138)):
        for y in range(26, 35):
            for x in range(cx - 4, cx + 5):
                if (x - cx) ** 2 + (y - 30) ** 2 <= 16:
                    p[y][x] = (SUN, HILL, COVER)[i]
    return p


def logo_mask():
    return [[BLACK if in_book(x, y) or in_logo_bubble(x, y) else WHITE for x in range(200)] for y in range(132)]


PICTURES = [
    (257, "about", about_picture),
    (10000, "startup-logo", logo_picture),
    (10001, "startup-logo-mask", logo_mask),
]


def main():
    write_pictures(__file__, "The splash and about-box picture and the start-up dialog's logo.",
                   "ShellPictures.inc", PICTURES)


if __name__ == "__main__":
    main()
