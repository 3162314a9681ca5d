#!/usr/bin/env python3
"""Draws the tool palette's button pictures and their masks (numbers
22000-22301 and 23000-23071) and writes them as PNG files and as the C++
byte tables the programs are built with. Masks are black where the picture
shows and white where it is clear.

Run from any folder; it rewrites resources/pictures/22*.png,
resources/pictures/23*.png and platform/linux/ToolPalettePictures.inc."""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_kit import BLACK, WHITE, Picture, write_pictures  # noqa: E402

FACE = (0xE4, 0xE4, 0xDC)
EDGE = (0x60, 0x60, 0x68)
LIGHT = (0xFF, 0xFF, 0xFF)
INK = (0x20, 0x20, 0x28)


def rounded_inside(x, y, w, h, r):
    cx = min(max(x + 0.5, r), w - r)
    cy = min(max(y + 0.5, r), h - r)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def panel(size=62):
    """A raised rounded button face; the symbol goes on top."""
    p = Picture(size, size, WHITE)
    r = 9 if size > 40 else 5
    for y in range(size):
        for x in range(size):
            if rounded_inside(x, y, size, size, r):
                edge = not rounded_inside(x, y, size, size, r) or x < 1 or y < 1 or x >= size - 1 or y >= size - 1
                p.px[y][x] = EDGE if edge else FACE
    # A light rim above and left, a dark one below and right.
    for i in range(2, size - 2):
        p.put(i, 1, LIGHT)
        p.put(1, i, LIGHT)
        p.put(i, size - 2, EDGE)
        p.put(size - 2, i, EDGE)
    return p


def panel_mask(size=62):
    p = Picture(size, size, WHITE)
    r = 9 if size > 40 else 5
    for y in range(size):
        for x in range(size):
            if rounded_inside(x, y, size, size, r):
                p.px[y][x] = BLACK
    return p


# --- the swatches ------------------------------------------------------------

def swatch_frame():
    p = Picture(32, 32, FACE)
    for i in range(32):
        for j in (0, 1):
            p.put(i, j, EDGE)
            p.put(j, i, EDGE)
            p.put(i, 31 - j, EDGE)
            p.put(31 - j, i, EDGE)
        p.put(i, 2, LIGHT)
        p.put(2, i, LIGHT)
        p.put(i, 29, LIGHT)
        p.put(29, i, LIGHT)
    return p


def ring_mask(width):
    p = Picture(32, 32, WHITE)
    for y in range(32):
        for x in range(32):
            if min(x, y, 31 - x, 31 - y) < width:
                p.px[y][x] = BLACK
    return p


def swatch_mask():
    p = Picture(32, 32, WHITE)
    p.rect(3, 3, 26, 26, BLACK)
    return p


# --- the large buttons -------------------------------------------------------

def size_button():
    # A plain face: the palette draws the brush disc over the middle.
    return panel()


def erase_button():
    p = panel()
    p.polygon([(14, 40), (34, 16), (50, 28), (30, 52)], (0xF0, 0x90, 0xA8))
    p.polygon([(14, 40), (22, 31), (38, 43), (30, 52)], (0x70, 0x80, 0xD0))
    p.line(12, 53, 50, 53, 2, INK)
    return p


def play_button():
    p = panel()
    p.polygon([(21, 14), (21, 48), (48, 31)], (0x20, 0x9A, 0x30))
    return p


def stop_button():
    p = panel()
    p.rect(18, 18, 26, 26, (0xC8, 0x20, 0x20))
    return p


def arrow_small(direction, bar):
    p = panel(32)
    c = (0x20, 0x50, 0xB0)
    if direction < 0:
        p.polygon([(22, 7), (22, 25), (9, 16)], c)
        if bar:
            p.rect(6, 7, 3, 18, c)
    else:
        p.polygon([(10, 7), (10, 25), (23, 16)], c)
        if bar:
            p.rect(23, 7, 3, 18, c)
    return p


def up_down_button():
    p = panel()
    c = (0x30, 0x30, 0x90)
    p.polygon([(31, 8), (45, 24), (17, 24)], c)
    p.polygon([(31, 54), (45, 38), (17, 38)], c)
    p.rect(28, 22, 7, 18, c)
    return p


# --- the element symbols, shared by the second row and Modify ----------------

def sym_text(p):
    p.text("T", 12, 14, 4, INK)
    p.text("a", 34, 26, 3, (0x30, 0x30, 0xA0))


def sym_image(p):
    p.rect(11, 14, 40, 32, (0x90, 0xC8, 0xF0))
    p.polygon([(11, 46), (24, 26), (36, 46)], (0x30, 0x90, 0x40))
    p.polygon([(26, 46), (38, 30), (51, 46)], (0x20, 0x70, 0x30))
    p.disc(42, 22, 4, (0xF8, 0xD0, 0x20))
    for x in range(11, 51):
        p.put(x, 14, INK)
        p.put(x, 45, INK)
    for y in range(14, 46):
        p.put(11, y, INK)
        p.put(50, y, INK)


def sym_movie(p):
    p.rect(10, 16, 42, 30, (0x30, 0x30, 0x38))
    for x in range(13, 50, 7):
        p.rect(x, 18, 4, 3, LIGHT)
        p.rect(x, 41, 4, 3, LIGHT)
    p.rect(14, 24, 34, 14, (0xE0, 0x90, 0x30))


def sym_sound(p):
    c = (0x60, 0x20, 0x90)
    p.disc(23, 43, 6, c)
    p.rect(27, 14, 3, 30, c)
    p.polygon([(30, 14), (44, 20), (44, 26), (30, 21)], c)
    p.disc(41, 39, 5, c)
    p.rect(44, 20, 2, 20, c)


def sym_speech(p):
    p.disc(31, 27, 16, (0x30, 0x70, 0xC0))
    p.polygon([(20, 38), (14, 52), (30, 41)], (0x30, 0x70, 0xC0))
    for x in (23, 31, 39):
        p.disc(x, 27, 2.5, LIGHT)


def sym_transition(p):
    p.rect(12, 12, 26, 32, (0xF0, 0xF0, 0xF0))
    p.rect(24, 20, 26, 32, (0xE0, 0x50, 0x30))
    for x in range(12, 38):
        p.put(x, 12, INK)
        p.put(x, 43, INK)
    for y in range(12, 44):
        p.put(12, y, INK)
        p.put(37, y, INK)


def sym_wait(p):
    c = (0x90, 0x60, 0x20)
    p.polygon([(18, 12), (44, 12), (31, 31)], c)
    p.polygon([(18, 50), (44, 50), (31, 31)], c)
    p.rect(15, 9, 32, 3, INK)
    p.rect(15, 50, 32, 3, INK)


def sym_pause(p):
    p.disc(31, 31, 19, INK)
    p.disc(31, 31, 16, LIGHT)
    p.line(31, 31, 31, 19, 3, INK)
    p.line(31, 31, 40, 36, 3, INK)


def sym_stroke(p):
    pts = [(12 + i, 31 + 12 * math.sin(i / 6.0)) for i in range(0, 39, 2)]
    for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
        p.line(x1, y1, x2, y2, 4, (0xC0, 0x30, 0x30))


def sym_none(p):
    p.text("?", 22, 17, 4, EDGE)


def sym_macro(p):
    p.text("M", 16, 17, 4, (0x40, 0x40, 0x40))


def figure(p, colour):
    p.disc(24, 16, 5, colour)
    p.line(24, 21, 24, 36, 4, colour)
    p.line(24, 25, 16, 31, 3, colour)
    p.line(24, 25, 32, 31, 3, colour)
    p.line(24, 36, 18, 49, 3, colour)
    p.line(24, 36, 30, 49, 3, colour)


def sym_actor_action(n):
    def draw(p):
        figure(p, (0x20, 0x60, 0x30))
        p.text(str(n), 38, 30, 3, INK)
    return draw


def sym_motion(p):
    figure(p, (0x20, 0x60, 0x30))
    p.line(36, 40, 52, 24, 3, (0xC0, 0x30, 0x30))
    p.polygon([(52, 18), (55, 28), (46, 24)], (0xC0, 0x30, 0x30))


def element(sym):
    def draw():
        p = panel()
        sym(p)
        return p
    return draw


def pictures():
    out = [
        (22000, "swatch-frame", swatch_frame),
        (22001, "swatch-mask", swatch_mask),
        (22002, "swatch-highlight-mask", lambda: ring_mask(3)),
        (22003, "swatch-frame-mask", lambda: ring_mask(3)),
        (22010, "size", size_button),
        (22011, "size-mask", panel_mask),
        (22020, "erase", erase_button),
        (22021, "erase-mask", panel_mask),
        (22030, "play", play_button),
        (22031, "play-mask", panel_mask),
        (22032, "stop", stop_button),
        (22033, "stop-mask", panel_mask),
        (22040, "back", lambda: arrow_small(-1, False)),
        (22041, "back-mask", lambda: panel_mask(32)),
        (22050, "forward", lambda: arrow_small(1, False)),
        (22051, "forward-mask", lambda: panel_mask(32)),
        (22060, "beginning", lambda: arrow_small(-1, True)),
        (22061, "beginning-mask", lambda: panel_mask(32)),
        (22070, "end", lambda: arrow_small(1, True)),
        (22071, "end-mask", lambda: panel_mask(32)),
        (22080, "modify-mask", panel_mask),
    ]
    kinds = [sym_none, sym_wait, sym_stroke, sym_text, sym_speech, sym_pause, sym_sound, sym_transition,
             sym_macro, sym_movie, sym_image]
    for i, sym in enumerate(kinds):
        out.append((22081 + i, f"modify-kind-{i}", element(sym)))
    out.append((22093, "modify-motion", element(sym_motion)))
    for i in range(6):
        out.append((22100 + i, f"modify-action-{i + 1}", element(sym_actor_action(i + 1))))
    out += [
        (22300, "up-down", up_down_button),
        (22301, "up-down-mask", panel_mask),
    ]
    row = [(23000, "text", sym_text), (23010, "image", sym_image), (23020, "movie", sym_movie),
           (23030, "sound", sym_sound), (23040, "speech", sym_speech), (23050, "transition", sym_transition),
           (23060, "wait", sym_wait), (23070, "pause", sym_pause)]
    for number, name, sym in row:
        out.append((number, name, element(sym)))
        out.append((number + 1, name + "-mask", panel_mask))
    return sorted(out)


def main():
    write_pictures(__file__, "The tool palette's button pictures and masks.",
                   "ToolPalettePictures.inc", pictures(), table_macro="KELVARO_TOOL_PALETTE_PICTURES")


if __name__ == "__main__":
    main()
