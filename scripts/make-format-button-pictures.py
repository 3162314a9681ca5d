#!/usr/bin/env python3
"""Draws the four Text Format button pictures (numbers 1984-1987) and writes
them as PNG files and as the C++ byte tables the programs are built with.

Run from any folder; it rewrites resources/pictures/*.png and
platform/linux/FormatButtonPictures.inc."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import text, write_pictures  # noqa: E402

W, H = 65, 24
FACE = (0xE8, 0xE8, 0xE8)
EDGE = (0x70, 0x70, 0x70)
INK = (0x10, 0x10, 0x10)


def blank():
    pixels = [[FACE] * W for _ in range(H)]
    for x in range(W):
        pixels[0][x] = pixels[H - 1][x] = EDGE
    for y in range(H):
        pixels[y][0] = pixels[y][W - 1] = EDGE
    return pixels


def glyph(pixels, ch, left, top, scale, colour=INK, slant=0):
    text(pixels, ch, left, top, scale, colour, slant)


def arrow(pixels):
    # The drop-down mark at the right: a small triangle pointing down.
    for i in range(4):
        for x in range(W - 14 + i, W - 7 - i):
            pixels[10 + i][x] = INK


def face_picture():
    p = blank()
    glyph(p, "A", 10, 5, 2)
    glyph(p, "a", 23, 5, 2)
    arrow(p)
    return p


def size_picture():
    p = blank()
    glyph(p, "A", 9, 12, 1)
    glyph(p, "A", 17, 5, 2)
    arrow(p)
    return p


def style_picture():
    p = blank()
    glyph(p, "B", 6, 5, 2)
    glyph(p, "B", 7, 5, 2)  # drawn twice: bold
    glyph(p, "I", 19, 5, 2, slant=3)
    glyph(p, "U", 32, 5, 2)
    for x in range(32, 42):
        p[20][x] = INK
    arrow(p)
    return p


def color_picture():
    p = blank()
    glyph(p, "A", 14, 3, 2)
    bands = [(0xD0, 0x20, 0x20), (0x20, 0xA0, 0x20), (0x20, 0x40, 0xD0)]
    for i, colour in enumerate(bands):
        for x in range(8 + i * 8, 16 + i * 8):
            for y in (18, 19, 20):
                p[y][x] = colour
    arrow(p)
    return p


PICTURES = [
    (1984, "font-button", face_picture),
    (1985, "size-button", size_picture),
    (1986, "style-button", style_picture),
    (1987, "colour-button", color_picture),
]


def main():
    write_pictures(__file__, "The Text Format dialog's four button pictures.",
                   "FormatButtonPictures.inc", PICTURES)


if __name__ == "__main__":
    main()
