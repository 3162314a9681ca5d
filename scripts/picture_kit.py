"""What the picture-drawing scripts share: a small pixel font, drawing on
rows of RGB tuples, PNG encoding, and writing the PNG files together with
the platform/linux C++ byte table that embeds them."""

import math
import os
import struct
import zlib

# Outputs go under the tree top whatever folder a script is run from.
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

BLACK = (0, 0, 0)
WHITE = (0xFF, 0xFF, 0xFF)

# 5 x 7 glyphs; text advances 6 columns a character.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
}


def canvas(w, h, colour):
    return [[colour] * w for _ in range(h)]


def text(pixels, s, left, top, scale, colour, slant=0, glyphs=GLYPHS):
    """Draws s with each glyph pixel a scale x scale square, clipped to the
    picture; slant shifts the top row that many pixels right (italic)."""
    h, w = len(pixels), len(pixels[0])
    for k, ch in enumerate(s):
        for row, bits in enumerate(glyphs[ch]):
            shift = (6 - row) * slant // 6
            for col, bit in enumerate(bits):
                if bit != "1":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x, y = left + k * 6 * scale + shift + col * scale + dx, top + row * scale + dy
                        if 0 <= x < w and 0 <= y < h:
                            pixels[y][x] = colour


class Picture:
    """Rows of pixels with clipped shapes drawn at sub-pixel positions."""

    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = canvas(w, h, colour)

    def put(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def disc(self, cx, cy, r, colour):
        for yy in range(int(cy - r) - 1, int(cy + r) + 2):
            for xx in range(int(cx - r) - 1, int(cx + r) + 2):
                if (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r:
                    self.put(xx, yy, colour)

    def polygon(self, points, colour):
        # Even-odd scan fill, sampling each row at pixel centres.
        ys = [p[1] for p in points]
        for yy in range(int(min(ys)), int(max(ys)) + 1):
            cy = yy + 0.5
            xs = []
            for i in range(len(points)):
                (x1, y1), (x2, y2) = points[i], points[(i + 1) % len(points)]
                if (y1 <= cy < y2) or (y2 <= cy < y1):
                    xs.append(x1 + (cy - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for xx in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.put(xx, yy, colour)

    def line(self, x1, y1, x2, y2, width, colour):
        steps = int(max(abs(x2 - x1), abs(y2 - y1)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.disc(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, width / 2, colour)

    def text(self, s, left, top, scale, colour):
        text(self.px, s, left, top, scale, colour)


def png(pixels):
    """An 8-bit RGB PNG of pixels (rows of RGB tuples, or a Picture)."""
    rows = pixels.px if isinstance(pixels, Picture) else pixels
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write_pictures(script, about, inc_name, pictures, table_macro=None):
    """Writes each (number, name, draw) as resources/pictures/number-name.png
    and all of them as kPicture<number> byte arrays in platform/linux/inc_name.
    With table_macro, the .inc also defines that macro as the PictureResource
    rows of the built-in table, in the order given."""
    lines = [
        f"// Made by scripts/{os.path.basename(script)}; do not edit.",
        f"// {about}",
        "",
    ]
    table = []
    os.makedirs(os.path.join(TOP, "resources", "pictures"), exist_ok=True)
    for number, name, draw in pictures:
        data = png(draw())
        with open(os.path.join(TOP, "resources", "pictures", f"{number}-{name}.png"), "wb") as out:
            out.write(data)
        symbol = f"kPicture{number}"
        lines.append(f"constexpr unsigned char {symbol}[] = {{")
        for i in range(0, len(data), 16):
            lines.append("    " + ", ".join(f"0x{b:02X}" for b in data[i:i + 16]) + ",")
        lines.append("};")
        table.append(f"    PictureResource {{ {number}, {symbol}, sizeof {symbol} }},")
    lines.append("")
    if table_macro:
        lines.append("// The rows of the built-in table, in number order.")
        lines.append(f"#define {table_macro} \\")
        lines += [row + " \\" for row in table[:-1]]
        lines.append(table[-1])
        lines.append("")
    with open(os.path.join(TOP, "platform", "linux", inc_name), "w") as out:
        out.write("\n".join(lines))
