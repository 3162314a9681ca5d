#!/usr/bin/env python3
"""Draws the pictures of the text settings dialog and their masks and
writes them as PNG files and as the C++ byte tables the programs are built
with: 10200 and 10201 the volume slider's quiet and loud ends (16 x 16)
with their masks 10202 and 10203, 10320 and 10321 the dialog's icon
(48 x 48), a page of text beside a speech bubble. Masks are black where
the picture shows and white where it is clear.

Run from any folder; it rewrites resources/pictures/1020?-*.png,
resources/pictures/1032?-*.png and platform/linux/TextDialogPictures.inc."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

INK = (0x20, 0x28, 0x40)
PAPER = (0xFA, 0xF6, 0xEA)
BUBBLE = (0x3C, 0x78, 0xC8)
LINE = (0x70, 0x78, 0x88)


def speaker(p, colour, waves):
    # The box and the cone, then a wave for each step of loudness.
    p.rect(2, 6, 3, 4, colour)
    p.polygon([(5, 6), (9, 2), (9, 14), (5, 10)], colour)
    for k in range(waves):
        r = 3 + 2 * k
        p.line(10 + r * 0.5, 8 - r, 10 + r * 0.8, 8, 1, colour)
        p.line(10 + r * 0.8, 8, 10 + r * 0.5, 8 + r, 1, colour)


def quiet():
    p = Picture(16, 16, WHITE)
    speaker(p, INK, 0)
    return p


def quiet_mask():
    p = Picture(16, 16, WHITE)
    speaker(p, BLACK, 0)
    return p


def loud():
    p = Picture(16, 16, WHITE)
    speaker(p, INK, 2)
    return p


def loud_mask():
    p = Picture(16, 16, WHITE)
    speaker(p, BLACK, 2)
    return p


def page_and_bubble(p, paper, edge, lines, bubble):
    p.rect(4, 10, 26, 34, edge)
    p.rect(5, 11, 24, 32, paper)
    if lines:
        for row in range(5):
            p.rect(8, 16 + row * 5, 18 if row % 2 else 15, 2, lines)
    p.disc(35, 15, 11, bubble)
    p.polygon([(28, 22), (26, 30), (34, 24)], bubble)
    if lines:
        for k in range(3):
            p.disc(29 + 6 * k, 15, 1.6, WHITE)


def icon():
    p = Picture(48, 48, WHITE)
    page_and_bubble(p, PAPER, INK, LINE, BUBBLE)
    return p


def icon_mask():
    p = Picture(48, 48, WHITE)
    page_and_bubble(p, BLACK, BLACK, None, BLACK)
    return p


PICTURES = [
    (10200, "volume-quiet", quiet),
    (10201, "volume-loud", loud),
    (10202, "volume-quiet-mask", quiet_mask),
    (10203, "volume-loud-mask", loud_mask),
    (10320, "text-icon", icon),
    (10321, "text-icon-mask", icon_mask),
]


def main():
    write_pictures(__file__, "The pictures of the text settings dialog.", "TextDialogPictures.inc", PICTURES,
                   "KELVARO_TEXT_DIALOG_PICTURES")


if __name__ == "__main__":
    main()
