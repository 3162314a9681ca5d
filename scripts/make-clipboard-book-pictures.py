#!/usr/bin/env python3
"""Draws the pictures of the paste hint, the Copy Special dialog and the
print-book dialog and writes them as PNG files and as the C++ byte tables
the programs are built with: 15000 and 15001 the hint's information sign
(36 x 36) and its mask, black where the sign shows; 16415 the tape strip
over Copy Special's two bars (393 x 15); 21200-21203 a sheet with 1, 2, 4
and 9 pictures on it (58 x 58).

Run from any folder; it rewrites resources/pictures/15000-*.png,
resources/pictures/15001-*.png, resources/pictures/16415-*.png,
resources/pictures/2120?-*.png, platform/linux/PasteHintPictures.inc,
platform/linux/CopySpecialPictures.inc and platform/linux/PrintBookPictures.inc."""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

FACE = (0xEF, 0xEF, 0xEF)
SIGN = (0x28, 0x60, 0xB0)
SIGN_EDGE = (0x18, 0x38, 0x70)
TAPE = (0x48, 0x48, 0x50)
TAPE_EDGE = (0x28, 0x28, 0x30)
FRAME = (0xC8, 0xD8, 0xE8)
MARK = (0xE0, 0x80, 0x20)
SHEET_EDGE = (0x60, 0x60, 0x68)
SKY = (0x90, 0xC8, 0xF0)
HILL = (0x40, 0x98, 0x48)


# --- the paste hint's sign ----------------------------------------------------

def information_sign():
    p = Picture(36, 36, FACE)
    p.disc(18, 18, 17, SIGN_EDGE)
    p.disc(18, 18, 15.5, SIGN)
    p.disc(18, 10, 2.5, WHITE)
    p.rect(16, 15, 5, 13, WHITE)
    p.rect(14, 15, 3, 2, WHITE)
    p.rect(14, 26, 9, 2, WHITE)
    return p


def information_mask():
    p = Picture(36, 36, WHITE)
    p.disc(18, 18, 17, BLACK)
    return p


# --- Copy Special's strip -------------------------------------------------------

def tape_strip():
    """A tape of frames with the sprocket holes along both edges, and an
    orange bracket from the first bar's side to the second's."""
    w, h = 393, 15
    p = Picture(w, h, FACE)
    p.rect(0, 0, w, h, TAPE_EDGE)
    p.rect(1, 1, w - 2, h - 2, TAPE)
    for x in range(4, w - 4, 8):
        p.rect(x, 2, 4, 2, FACE)
        p.rect(x, h - 4, 4, 2, FACE)
    for x in range(6, w - 20, 24):
        p.rect(x, 5, 18, 5, FRAME)
    # The range: from the left bar's middle to the right bar's.
    left, right = 90, 303
    p.rect(left, 6, right - left, 3, MARK)
    p.polygon([(right, 3.5), (right + 7, 7.5), (right, 11.5)], MARK)
    p.rect(left - 2, 4, 3, 7, MARK)
    return p


# --- the print-book layouts -----------------------------------------------------

def sheet(columns, rows):
    p = Picture(58, 58, FACE)
    # A portrait sheet, its pictures in a grid with small gaps.
    x0, y0, sw, sh = 9, 2, 40, 54
    p.rect(x0, y0, sw, sh, SHEET_EDGE)
    p.rect(x0 + 1, y0 + 1, sw - 2, sh - 2, WHITE)
    inner_x, inner_y, inner_w, inner_h = x0 + 4, y0 + 5, sw - 8, sh - 10
    gap = 2
    cw = (inner_w - gap * (columns - 1)) // columns
    ch = (inner_h - gap * (rows - 1)) // rows
    for r in range(rows):
        for c in range(columns):
            x = inner_x + c * (cw + gap)
            y = inner_y + r * (ch + gap)
            p.rect(x, y, cw, ch, SKY)
            hill = max(1, ch // 3)
            p.rect(x, y + ch - hill, cw, hill, HILL)
    return p


def main():
    here = __file__
    write_pictures(here, "The paste hint's information sign and its mask.", "PasteHintPictures.inc",
                   [(15000, "paste-hint-sign", information_sign), (15001, "paste-hint-sign-mask", information_mask)],
                   "KELVARO_PASTE_HINT_PICTURES")
    write_pictures(here, "The tape strip over the Copy Special dialog's bars.", "CopySpecialPictures.inc",
                   [(16415, "copy-special-strip", tape_strip)], "KELVARO_COPY_SPECIAL_PICTURES")
    write_pictures(here, "The print-book dialog's sheets of 1, 2, 4 and 9 pictures.", "PrintBookPictures.inc",
                   [(21200, "book-1-picture", lambda: sheet(1, 1)), (21201, "book-2-pictures", lambda: sheet(1, 2)),
                    (21202, "book-4-pictures", lambda: sheet(2, 2)), (21203, "book-9-pictures", lambda: sheet(3, 3))],
                   "KELVARO_PRINT_BOOK_PICTURES")


if __name__ == "__main__":
    main()
