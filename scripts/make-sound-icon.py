#!/usr/bin/env python3
"""Draws the icon of the sound element dialog and its mask (48 x 48 each)
and writes them as PNG files and as the C++ byte table the programs are
built with: 10350 a loudspeaker sending out sound waves, 10351 its mask,
black where the picture shows and white where it is clear.

Run from any folder; it rewrites resources/pictures/1035?-*.png and
platform/linux/SoundIconPictures.inc."""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

SIZE = 48
BODY = (0x30, 0x40, 0x60)
CONE = (0x50, 0x80, 0xC0)
WAVE = (0x28, 0x90, 0x50)


def arc(p, cx, cy, r, width, colour):
    # A third of a circle opening to the right.
    steps = int(r * 4)
    for i in range(steps + 1):
        a = -math.pi / 3 + (2 * math.pi / 3) * i / steps
        p.disc(cx + r * math.cos(a), cy + r * math.sin(a), width / 2, colour)


def speaker(p, body, cone, wave):
    p.rect(4, 17, 9, 14, body)
    p.polygon([(12, 17), (24, 6), (24, 42), (12, 31)], cone)
    if wave:
        for r in (8, 14, 20):
            arc(p, 24, 24, r, 3, wave)


def sound_picture():
    p = Picture(SIZE, SIZE, WHITE)
    speaker(p, BODY, CONE, WAVE)
    return p


def sound_mask():
    p = Picture(SIZE, SIZE, WHITE)
    speaker(p, BLACK, BLACK, BLACK)
    return p


PICTURES = [
    (10350, "sound-icon", sound_picture),
    (10351, "sound-icon-mask", sound_mask),
]


def main():
    write_pictures(__file__, "The icon of the sound element dialog.", "SoundIconPictures.inc", PICTURES,
                   "KELVARO_SOUND_ICON_PICTURES")


if __name__ == "__main__":
    main()
