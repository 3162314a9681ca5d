#!/usr/bin/env python3
"""Draws the icon of the image element dialog and its mask (48 x 48 each)
and writes them as PNG files and as the C++ byte tables the programs are
built with: 10390 a framed landscape, hills under a sun, and 10391 its
mask, black where the picture shows and white where it is clear.

Run from any folder; it rewrites resources/pictures/1039?-*.png and
platform/linux/ImageDialogIconPictures.inc."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

SIZE = 48
FRAME = (0x8A, 0x5A, 0x2C)
FRAME_EDGE = (0x5C, 0x38, 0x18)
SKY = (0x9C, 0xCC, 0xF0)
SUN = (0xF8, 0xC8, 0x30)
FAR_HILL = (0x5C, 0x9C, 0x5C)
NEAR_HILL = (0x2E, 0x74, 0x38)


def landscape():
    p = Picture(SIZE, SIZE, WHITE)
    p.rect(3, 7, 42, 34, FRAME_EDGE)
    p.rect(4, 8, 40, 32, FRAME)
    p.rect(8, 12, 32, 24, SKY)
    p.disc(31, 19, 4, SUN)
    p.polygon([(8, 32), (18, 21), (27, 30), (33, 26), (40, 31), (40, 36), (8, 36)], FAR_HILL)
    p.polygon([(8, 36), (8, 33), (16, 29), (26, 33), (34, 31), (40, 34), (40, 36)], NEAR_HILL)
    return p


def landscape_mask():
    p = Picture(SIZE, SIZE, WHITE)
    p.rect(3, 7, 42, 34, BLACK)
    return p


PICTURES = [
    (10390, "image-icon", landscape),
    (10391, "image-icon-mask", landscape_mask),
]


def main():
    write_pictures(__file__, "The icon of the image element dialog.", "ImageDialogIconPictures.inc", PICTURES,
                   "KELVARO_IMAGE_DIALOG_ICON_PICTURES")


if __name__ == "__main__":
    main()
