#!/usr/bin/env python3
"""Draws the icon of the page transition dialog and its mask (48 x 48 each)
and writes them as PNG files and as the C++ byte table the programs are
built with: 10360 and 10361, two pages, the new one wiping in over the old
from the right. The mask is black where the picture shows and white where
it is clear.

Run from any folder; it rewrites resources/pictures/1036?-*.png and
platform/linux/WipeOutIconPictures.inc."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

SIZE = 48
EDGE = (0x30, 0x38, 0x50)
OLD_PAGE = (0xF4, 0xEE, 0xDC)
OLD_INK = (0x90, 0x88, 0x78)
NEW_PAGE = (0x38, 0x70, 0xC0)
NEW_INK = (0xD8, 0xE8, 0xFF)
ARROW = (0xE0, 0x60, 0x20)

LEFT, TOP, WIDTH, HEIGHT = 4, 6, 40, 34
SPLIT = 22  # where the incoming page has got to


def pages(p):
    p.rect(LEFT, TOP, WIDTH, HEIGHT, EDGE)
    p.rect(LEFT + 2, TOP + 2, WIDTH - 4, HEIGHT - 4, OLD_PAGE)
    for row in range(4):
        p.rect(LEFT + 6, TOP + 7 + row * 6, WIDTH - 12, 2, OLD_INK)
    # The incoming page covers everything right of the split.
    p.rect(SPLIT, TOP + 2, LEFT + WIDTH - 2 - SPLIT, HEIGHT - 4, NEW_PAGE)
    for row in range(4):
        p.rect(SPLIT + 4, TOP + 7 + row * 6, LEFT + WIDTH - 10 - SPLIT, 2, NEW_INK)
    p.rect(SPLIT - 1, TOP + 2, 2, HEIGHT - 4, EDGE)


def arrow(p, colour):
    # Pointing left along the bottom, the way the wipe moves.
    p.line(16, 44, 36, 44, 3, colour)
    p.polygon([(10, 44), (18, 39), (18, 49)], colour)


def wipe_picture():
    p = Picture(SIZE, SIZE, WHITE)
    pages(p)
    arrow(p, ARROW)
    return p


def wipe_mask():
    p = Picture(SIZE, SIZE, WHITE)
    p.rect(LEFT, TOP, WIDTH, HEIGHT, BLACK)
    arrow(p, BLACK)
    return p


PICTURES = [
    (10360, "wipe-out-icon", wipe_picture),
    (10361, "wipe-out-icon-mask", wipe_mask),
]


def main():
    write_pictures(__file__, "The icon of the page transition dialog.", "WipeOutIconPictures.inc", PICTURES,
                   "KELVARO_WIPE_OUT_ICON_PICTURES")


if __name__ == "__main__":
    main()
