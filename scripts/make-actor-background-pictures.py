#!/usr/bin/env python3
"""Draws the two chequer tiles shown behind an actor's frame while it is
edited (16 x 16 each, squares of 8): 14000 dark, 14001 light. A tile's
edges meet its neighbours' without a seam.

Run from any folder; it rewrites resources/pictures/1400?-*.png and
platform/linux/ActorBackgroundPictures.inc."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import Picture, write_pictures  # noqa: E402

SIZE = 16
SQUARE = 8
DARK = ((0x1C, 0x1C, 0x1C), (0x48, 0x48, 0x48))
LIGHT = ((0xFF, 0xFF, 0xFF), (0xCC, 0xCC, 0xCC))


def chequer(colours):
    p = Picture(SIZE, SIZE, colours[0])
    for y in range(0, SIZE, SQUARE):
        for x in range(0, SIZE, SQUARE):
            if (x // SQUARE + y // SQUARE) % 2:
                p.rect(x, y, SQUARE, SQUARE, colours[1])
    return p


PICTURES = [
    (14000, "dark-chequer", lambda: chequer(DARK)),
    (14001, "light-chequer", lambda: chequer(LIGHT)),
]


def main():
    write_pictures(__file__, "The chequer tiles behind an actor's frame.", "ActorBackgroundPictures.inc", PICTURES,
                   "KELVARO_ACTOR_BACKGROUND_PICTURES")


if __name__ == "__main__":
    main()
