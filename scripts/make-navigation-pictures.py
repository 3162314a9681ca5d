#!/usr/bin/env python3
"""Draws the navigation bar's arrows and the element-kind icons and writes
them as PNG files and as the C++ byte tables the programs are built with:
16406-16409 the back and forward double arrows (20 x 20, normal and
pressed), 20000-20011 an empty frame and one icon per element kind by type
code (40 x 20), shared by the filter button and the kind menu.

Run from any folder; it rewrites resources/pictures/1640[6-9]-*.png,
resources/pictures/200[01]?-*.png, platform/linux/NavigationArrowPictures.inc
and platform/linux/ElementKindPictures.inc."""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

FACE = (0xE4, 0xE4, 0xDC)
DARK = (0x60, 0x60, 0x68)
LIGHT = (0xFF, 0xFF, 0xFF)
INK = (0x20, 0x28, 0x40)
ARROW = (0x28, 0x60, 0xB0)
ARROW_PRESSED = (0x18, 0x38, 0x70)
RED = (0xC8, 0x30, 0x28)
GREEN = (0x30, 0x90, 0x40)
YELLOW = (0xF0, 0xC0, 0x20)
SKY = (0x90, 0xC8, 0xF0)


# --- the arrows --------------------------------------------------------------

def arrow(pointing_left, pressed):
    p = Picture(20, 20, FACE)
    top, bottom = (DARK, LIGHT) if pressed else (LIGHT, DARK)
    for i in range(20):
        p.put(i, 0, top)
        p.put(0, i, top)
        p.put(i, 19, bottom)
        p.put(19, i, bottom)
    shift = 1 if pressed else 0
    colour = ARROW_PRESSED if pressed else ARROW
    for left in (3, 10):
        x = left + shift
        y = 4 + shift
        if pointing_left:
            p.polygon([(x, y + 6), (x + 7, y), (x + 7, y + 12)], colour)
        else:
            p.polygon([(x + 7, y + 6), (x, y), (x, y + 12)], colour)
    return p


# --- the kind icons ----------------------------------------------------------

def frame():
    p = Picture(40, 20, FACE)
    for i in range(40):
        p.put(i, 0, DARK)
        p.put(i, 19, LIGHT)
    for i in range(20):
        p.put(0, i, DARK)
        p.put(39, i, LIGHT)
    return p


def stroke_icon(p):
    points = [(6 + k, 10 + 5 * math.sin(k / 4.0)) for k in range(0, 29)]
    for (x1, y1), (x2, y2) in zip(points, points[1:]):
        p.line(x1, y1, x2, y2, 3, RED)


def text_icon(p):
    p.rect(8, 4, 24, 12, WHITE)
    p.text("Aa", 14, 6, 1, INK)


def image_icon(p):
    p.rect(8, 3, 24, 14, SKY)
    p.disc(27, 7, 2.5, YELLOW)
    p.polygon([(8, 17), (16, 8), (23, 17)], GREEN)
    p.polygon([(18, 17), (25, 11), (32, 17)], (0x20, 0x70, 0x30))


def movie_icon(p):
    p.rect(6, 4, 28, 12, INK)
    for x in range(8, 33, 4):
        p.rect(x, 5, 2, 2, WHITE)
        p.rect(x, 13, 2, 2, WHITE)
    p.rect(11, 8, 7, 4, SKY)
    p.rect(22, 8, 7, 4, SKY)


def sound_icon(p):
    p.rect(10, 8, 4, 5, INK)
    p.polygon([(14, 8), (19, 4), (19, 16), (14, 13)], INK)
    for r in (4, 7):
        for k in range(-6, 7):
            a = k * math.pi / 16
            p.put(int(20 + r * math.cos(a)), int(10.5 + r * math.sin(a)), INK)


def speech_icon(p):
    p.disc(13, 10, 6, (0xF0, 0xC8, 0xA0))
    p.disc(15, 8, 1, INK)
    p.rect(14, 12, 4, 1, INK)
    p.rect(22, 4, 13, 8, WHITE)
    p.polygon([(23, 11), (21, 14), (26, 11)], WHITE)
    for x in range(24, 33, 3):
        p.rect(x, 7, 2, 2, INK)


def transition_icon(p):
    p.rect(6, 4, 14, 12, INK)
    p.rect(20, 4, 14, 12, YELLOW)
    p.polygon([(17, 4), (23, 10), (17, 16)], INK)


def wait_icon(p):
    p.polygon([(14, 3), (26, 3), (20, 10)], INK)
    p.polygon([(20, 10), (26, 17), (14, 17)], INK)
    p.polygon([(16, 4), (24, 4), (20, 8.5)], YELLOW)
    p.polygon([(20, 12), (24, 16), (16, 16)], YELLOW)


def pause_icon(p):
    p.disc(20, 11, 7, INK)
    p.disc(20, 11, 5.5, WHITE)
    p.rect(19, 2, 3, 2, INK)
    p.line(20, 11, 20, 7, 1.5, RED)
    p.line(20, 11, 23, 11, 1.5, INK)


def macro_icon(p):
    p.rect(8, 4, 24, 12, WHITE)
    p.text("M", 17, 6, 1, INK)


def actor_icon(p):
    p.disc(20, 5, 2.5, INK)
    p.line(20, 8, 20, 13, 2, INK)
    p.line(20, 9, 16, 11, 1.5, INK)
    p.line(20, 9, 24, 11, 1.5, INK)
    p.line(20, 13, 17, 17, 1.5, INK)
    p.line(20, 13, 23, 17, 1.5, INK)


def icon(draw):
    def made():
        p = frame()
        if draw:
            draw(p)
        return p
    return made


ARROWS = [
    (16406, "navigation-back", lambda: arrow(True, False)),
    (16407, "navigation-back-pressed", lambda: arrow(True, True)),
    (16408, "navigation-forward", lambda: arrow(False, False)),
    (16409, "navigation-forward-pressed", lambda: arrow(False, True)),
]

KINDS = [
    (20000, "kind-none", icon(None)),
    (20001, "kind-stroke", icon(stroke_icon)),
    (20002, "kind-text", icon(text_icon)),
    (20003, "kind-image", icon(image_icon)),
    (20004, "kind-movie", icon(movie_icon)),
    (20005, "kind-sound", icon(sound_icon)),
    (20006, "kind-speech", icon(speech_icon)),
    (20007, "kind-page-transition", icon(transition_icon)),
    (20008, "kind-wait", icon(wait_icon)),
    (20009, "kind-pause", icon(pause_icon)),
    (20010, "kind-actor", icon(actor_icon)),
    (20011, "kind-macro", icon(macro_icon)),
]


def main():
    write_pictures(__file__, "The navigation bar's back and forward arrows.", "NavigationArrowPictures.inc",
                   ARROWS, "KELVARO_NAVIGATION_ARROW_PICTURES")
    write_pictures(__file__, "The element-kind icons of the filter button and the kind menu.",
                   "ElementKindPictures.inc", KINDS, "KELVARO_ELEMENT_KIND_PICTURES")


if __name__ == "__main__":
    main()
