#!/usr/bin/env bash
# Makes the small pictures the picture-reader fuzz target starts from
# (tests/data/pictures): one or two of each kind the image kit reads, a few
# pixels each, so the fuzzer begins past the headers. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/data/pictures
mkdir -p "$out"
# A 5x3 source with several colours and a half-transparent corner.
src=$(mktemp --suffix=.png)
trap 'rm -f "$src"' EXIT
convert -size 5x3 xc:white -fill red -draw 'point 0,0' -fill lime -draw 'point 1,1' \
  -fill blue -draw 'point 2,2' -fill '#80808080' -draw 'point 4,0' "$src"
strip=(-strip -define png:exclude-chunks=date,time)
convert "$src" -alpha off -type truecolor BMP3:"$out/rgb24.bmp"
convert "$src" -alpha off -colors 4 -type palette BMP3:"$out/palette8.bmp"
convert "$src" -alpha off -monochrome BMP3:"$out/mono1.bmp"
convert "$src" -alpha off -colors 4 -type palette -compress RLE BMP3:"$out/rle8.bmp"
convert "$src" -type truecolormatte BMP:"$out/rgba32.bmp"
# A packed DIB is a BMP without its 14-byte file header.
tail -c +15 "$out/rgb24.bmp" > "$out/packed.dib"
convert "$src" "${strip[@]}" PNG32:"$out/rgba.png"
convert "$src" "${strip[@]}" -alpha off PNG8:"$out/palette.png"
convert "$src" "${strip[@]}" -alpha off -colorspace gray PNG:"$out/gray.png"
convert "$src" -strip -alpha off GIF:"$out/plain.gif"
convert "$src" -strip GIF:"$out/transparent.gif"
convert "$src" -strip -alpha off -quality 80 JPEG:"$out/baseline.jpg"
convert "$src" -strip -alpha off -interlace JPEG -quality 80 JPEG:"$out/progressive.jpg"
convert "$src" -strip -alpha off -compress None TIFF:"$out/plain.tif"
convert "$src" -strip -compress LZW TIFF:"$out/lzw-alpha.tif"
convert "$src" -strip -alpha off PICT:"$out/plain.pict"
# 16 bits with colour masks (5-6-5) in a V5 header.
convert "$src" -alpha off -define bmp:subtype=RGB565 BMP:"$out/rgb565.bmp"
# 32 bits with colour masks in the layouts ImageMagick does not write: the
# masks after a 40-byte header, and a V4 header without alpha.
python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]
w, h = 3, 2
rows = b"".join(struct.pack("<I", (0x40 * x) << 16 | (0x80 * y) << 8 | 0x20) for y in range(h) for x in range(w))
def bmp(name, header):
    offset = 14 + len(header)
    with open(f"{out}/{name}", "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + rows)
base = lambda size: struct.pack("<IiiHHIIiiII", size, w, h, 1, 32, 3, len(rows), 2835, 2835, 0, 0)
masks = struct.pack("<III", 0x00FF0000, 0x0000FF00, 0x000000FF)
bmp("masks40.bmp", base(40) + masks)
bmp("v4-rgbx.bmp", base(108) + masks + struct.pack("<I", 0) + b"sRGB"[::-1] + bytes(48))
PY
