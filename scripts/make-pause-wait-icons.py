#!/usr/bin/env python3
"""Draws the icons of the pause and wait element dialogs and their masks
(48 x 48 each) and writes them as PNG files and as the C++ byte tables the
programs are built with: 10300 and 10301 the wait dialog's stop sign,
10340 and 10341 the pause dialog's stopwatch. Masks are black where the
picture shows and white where it is clear.

Run from any folder; it rewrites resources/pictures/103?0-*.png,
resources/pictures/103?1-*.png and platform/linux/PauseWaitIconPictures.inc."""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

SIZE = 48
INK = (0x20, 0x28, 0x40)
SIGN = (0xC8, 0x30, 0x28)
SIGN_EDGE = (0x80, 0x18, 0x18)
FACE = (0xFA, 0xF4, 0xE4)
CASE = (0x40, 0x70, 0xB0)


def octagon(cx, cy, r):
    return [(cx + r * math.cos(math.pi / 8 + k * math.pi / 4), cy + r * math.sin(math.pi / 8 + k * math.pi / 4))
            for k in range(8)]


def stop_sign(p):
    p.polygon(octagon(24, 24, 22), SIGN_EDGE)
    p.polygon(octagon(24, 24, 19.5), SIGN)
    # A raised flat hand: palm and four fingers, in white.
    p.rect(17, 22, 14, 13, WHITE)
    for i, top in enumerate((12, 10, 11, 14)):
        p.rect(17 + i * 4 - (1 if i else 0), top, 3, 24 - top, WHITE)
    p.line(30, 27, 35, 20, 3, WHITE)


def wait_picture():
    p = Picture(SIZE, SIZE, WHITE)
    stop_sign(p)
    return p


def wait_mask():
    p = Picture(SIZE, SIZE, WHITE)
    p.polygon(octagon(24, 24, 22), BLACK)
    return p


def stopwatch(p, case, face, ink):
    p.rect(21, 2, 6, 4, case)
    p.rect(23, 5, 2, 4, case)
    p.line(36, 9, 39, 6, 3, case)
    p.disc(24, 27, 19, case)
    if face:
        p.disc(24, 27, 15.5, face)
        for k in range(12):
            a = k * math.pi / 6
            r0 = 12.5 if k % 3 else 11
            p.line(24 + r0 * math.sin(a), 27 - r0 * math.cos(a), 24 + 14 * math.sin(a), 27 - 14 * math.cos(a), 1,
                   ink)
        # The hand at two seconds past the top, as a new pause starts.
        p.line(24, 27, 24 + 11 * math.sin(math.pi / 3), 27 - 11 * math.cos(math.pi / 3), 2, SIGN)
        p.disc(24, 27, 2, ink)


def pause_picture():
    p = Picture(SIZE, SIZE, WHITE)
    stopwatch(p, CASE, FACE, INK)
    return p


def pause_mask():
    p = Picture(SIZE, SIZE, WHITE)
    stopwatch(p, BLACK, None, None)
    return p


PICTURES = [
    (10300, "wait-icon", wait_picture),
    (10301, "wait-icon-mask", wait_mask),
    (10340, "pause-icon", pause_picture),
    (10341, "pause-icon-mask", pause_mask),
]


def main():
    write_pictures(__file__, "The icons of the pause and wait element dialogs.", "PauseWaitIconPictures.inc",
                   PICTURES, "KELVARO_PAUSE_WAIT_ICON_PICTURES")


if __name__ == "__main__":
    main()
