#!/usr/bin/env python3
"""Draws the four Text Format button pictures (numbers 1984-1987) and writes
them as PNG files and as the C++ byte tables the programs are built with.

Run from the top of the tree; it rewrites resources/pictures/*.png and
platform/linux/FormatButtonPictures.inc."""

import struct
import zlib

W, H = 65, 24
FACE = (0xE8, 0xE8, 0xE8)
EDGE = (0x70, 0x70, 0x70)
INK = (0x10, 0x10, 0x10)

GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
}


def blank():
    pixels = [[FACE] * W for _ in range(H)]
    for x in range(W):
        pixels[0][x] = pixels[H - 1][x] = EDGE
    for y in range(H):
        pixels[y][0] = pixels[y][W - 1] = EDGE
    return pixels


def glyph(pixels, ch, left, top, scale, colour=INK, slant=0):
    for row, bits in enumerate(GLYPHS[ch]):
        shift = (6 - row) * slant // 6
        for col, bit in enumerate(bits):
            if bit != "1":
                continue
            for dy in range(scale):
                for dx in range(scale):
                    x, y = left + shift + col * scale + dx, top + row * scale + dy
                    if 0 <= x < W and 0 <= y < H:
                        pixels[y][x] = colour


def arrow(pixels):
    # The drop-down mark at the right: a small triangle pointing down.
    for i in range(4):
        for x in range(W - 14 + i, W - 7 - i):
            pixels[10 + i][x] = INK


def face_picture():
    p = blank()
    glyph(p, "A", 10, 5, 2)
    glyph(p, "a", 23, 5, 2)
    arrow(p)
    return p


def size_picture():
    p = blank()
    glyph(p, "A", 9, 12, 1)
    glyph(p, "A", 17, 5, 2)
    arrow(p)
    return p


def style_picture():
    p = blank()
    glyph(p, "B", 6, 5, 2)
    glyph(p, "B", 7, 5, 2)  # drawn twice: bold
    glyph(p, "I", 19, 5, 2, slant=3)
    glyph(p, "U", 32, 5, 2)
    for x in range(32, 42):
        p[20][x] = INK
    arrow(p)
    return p


def color_picture():
    p = blank()
    glyph(p, "A", 14, 3, 2)
    bands = [(0xD0, 0x20, 0x20), (0x20, 0xA0, 0x20), (0x20, 0x40, 0xD0)]
    for i, colour in enumerate(bands):
        for x in range(8 + i * 8, 16 + i * 8):
            for y in (18, 19, 20):
                p[y][x] = colour
    arrow(p)
    return p


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


PICTURES = [
    (1984, "font-button", face_picture),
    (1985, "size-button", size_picture),
    (1986, "style-button", style_picture),
    (1987, "colour-button", color_picture),
]


def main():
    lines = [
        "// Made by scripts/make-format-button-pictures.py; do not edit.",
        "// The Text Format dialog's four button pictures.",
        "",
    ]
    for number, name, draw in PICTURES:
        data = png(draw())
        with open(f"resources/pictures/{number}-{name}.png", "wb") as out:
            out.write(data)
        symbol = f"kPicture{number}"
        lines.append(f"constexpr unsigned char {symbol}[] = {{")
        for i in range(0, len(data), 16):
            lines.append("    " + ", ".join(f"0x{b:02X}" for b in data[i:i + 16]) + ",")
        lines.append("};")
    lines.append("")
    with open("platform/linux/FormatButtonPictures.inc", "w") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
