#!/usr/bin/env python3
"""Draws the icon of the movie element dialog and its mask (48 x 48 each)
and writes them as PNG files and as the C++ byte tables the programs are
built with: 10380 a strip of film before a clapper board, 10381 its mask.
Masks are black where the picture shows and white where it is clear.

Run from any folder; it rewrites resources/pictures/1038?-*.png and
platform/linux/MovieIconPictures.inc."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

SIZE = 48
FILM = (0x30, 0x30, 0x38)
FRAME = (0x78, 0xB0, 0xE8)
BOARD = (0x28, 0x28, 0x30)
STRIPE = (0xF0, 0xF0, 0xF0)
HINGE = (0xC8, 0x30, 0x28)


def film(p, colour, frames):
    # A strip along the top left with its holes and three pictures.
    p.rect(2, 4, 44, 16, colour)
    if frames:
        for k in range(11):
            p.rect(4 + k * 4, 5, 2, 2, WHITE)
            p.rect(4 + k * 4, 17, 2, 2, WHITE)
        for k in range(3):
            p.rect(4 + k * 14, 8, 12, 8, FRAME)


def clapper(p, board, stripe, hinge):
    # The board below, its striped arm raised from the left hinge.
    p.rect(8, 30, 36, 16, board)
    p.polygon([(8, 22), (42, 16), (43, 21), (9, 27)], board)
    if stripe:
        for k in range(4):
            x = 13 + k * 8
            p.polygon([(x, 22 - k * 1.4), (x + 4, 21.3 - k * 1.4), (x + 1, 26 - k * 1.4), (x - 3, 26.7 - k * 1.4)],
                      stripe)
            p.polygon([(12 + k * 8, 30), (16 + k * 8, 30), (12 + k * 8, 34), (8 + k * 8, 34)], stripe)
        p.disc(9.5, 27.5, 2, hinge)


def picture():
    p = Picture(SIZE, SIZE, WHITE)
    film(p, FILM, True)
    clapper(p, BOARD, STRIPE, HINGE)
    return p


def mask():
    p = Picture(SIZE, SIZE, WHITE)
    film(p, BLACK, False)
    clapper(p, BLACK, None, None)
    return p


PICTURES = [
    (10380, "movie-icon", picture),
    (10381, "movie-icon-mask", mask),
]


def main():
    write_pictures(__file__, "The icon of the movie element dialog.", "MovieIconPictures.inc", PICTURES,
                   "KELVARO_MOVIE_ICON_PICTURES")


if __name__ == "__main__":
    main()
