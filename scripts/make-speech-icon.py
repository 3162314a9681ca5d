#!/usr/bin/env python3
"""Draws the icon of the speech element dialog and its mask (48 x 48) and
writes them as PNG files and as the C++ byte tables the programs are built
with: 10330 a head in profile speaking, three arcs of sound before its
mouth, and 10331 its mask, black where the picture shows and white where it
is clear.

Run from any folder; it rewrites resources/pictures/1033?-*.png and
platform/linux/SpeechIconPictures.inc."""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

SIZE = 48
SKIN = (0xE8, 0xB8, 0x90)
EDGE = (0x80, 0x50, 0x30)
HAIR = (0x50, 0x38, 0x28)
WAVE = (0x3C, 0x78, 0xC8)
INK = (0x20, 0x28, 0x40)

# The face looks right: forehead, nose, mouth, chin, then the neck.
PROFILE = [(6, 12), (12, 5), (22, 4), (28, 9), (29, 17), (33, 23), (29, 25), (30, 29), (28, 31), (29, 34),
           (25, 37), (21, 37), (21, 44), (8, 44), (9, 34), (5, 26)]


def head(p, face, edge, hair):
    p.polygon([(x - 1.2 if x < 20 else x + 1.2, y + (1.2 if y > 30 else -1.2 if y < 10 else 0))
               for x, y in PROFILE], edge)
    p.polygon(PROFILE, face)
    if hair:
        p.polygon([(6, 12), (12, 5), (22, 4), (27, 8), (16, 10), (10, 18), (6, 20)], hair)
        p.disc(21, 15, 1.6, INK)
        p.line(26, 29, 29, 29, 1, edge)


def arcs(p, colour):
    for k, r in enumerate((6, 10, 14)):
        steps = 12
        for i in range(steps):
            a1 = -math.pi / 4 + (math.pi / 2) * i / steps
            a2 = -math.pi / 4 + (math.pi / 2) * (i + 1) / steps
            p.line(31 + r * math.cos(a1), 27 + r * math.sin(a1), 31 + r * math.cos(a2), 27 + r * math.sin(a2),
                   2.2 if k < 2 else 2.6, colour)


def icon():
    p = Picture(SIZE, SIZE, WHITE)
    head(p, SKIN, EDGE, HAIR)
    arcs(p, WAVE)
    return p


def icon_mask():
    p = Picture(SIZE, SIZE, WHITE)
    head(p, BLACK, BLACK, None)
    arcs(p, BLACK)
    return p


PICTURES = [
    (10330, "speech-icon", icon),
    (10331, "speech-icon-mask", icon_mask),
]


def main():
    write_pictures(__file__, "The icon of the speech element dialog.", "SpeechIconPictures.inc", PICTURES,
                   "KELVARO_SPEECH_ICON_PICTURES")


if __name__ == "__main__":
    main()
