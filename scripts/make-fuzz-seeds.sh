#!/usr/bin/env bash
# Makes the seeds of the fuzz targets in fuzz/seeds/<target>: projects,
# actors and highlight files saved by the program's own code with the
# damaged forms the readers were mended for (ProjectReader, also read by the
# document targets), speech exception files (SpeechExceptions) and small
# WAVE files of the layouts the readers meet (WaveReader). Builds the seed
# writer in build-fuzz, as scripts/fuzz.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_FUZZ=ON \
  -DKELVARO_TESTS=OFF -DKELVARO_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "${JOBS:-3}" --target fuzz_seeds
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
rm -rf fuzz/seeds/ProjectReader fuzz/seeds/SpeechExceptions fuzz/seeds/WaveReader
build-fuzz/fuzz/fuzz_seeds project fuzz/seeds/ProjectReader
build-fuzz/fuzz/fuzz_seeds exceptions fuzz/seeds/SpeechExceptions
mkdir -p fuzz/seeds/WaveReader
python3 - fuzz/seeds/WaveReader <<'PY'
import struct, sys
out = sys.argv[1]
def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")
def fmt(tag, channels, rate, bits, extra=b""):
    align = channels * ((bits + 7) // 8)
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    return chunk(b"fmt ", body + (struct.pack("<H", len(extra)) + extra if tag != 1 or extra else b""))
def wave(name, *chunks):
    body = b"WAVE" + b"".join(chunks)
    with open(f"{out}/{name}", "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
samples16 = b"".join(struct.pack("<hh", 1000 * i, -1000 * i) for i in range(8))
wave("pcm16-stereo.wav", fmt(1, 2, 44100, 16), chunk(b"data", samples16))
wave("pcm8-mono.wav", fmt(1, 1, 11025, 8), chunk(b"data", bytes(range(0, 256, 16))))
# Extra chunks around the data, one of odd length with its pad byte.
info = chunk(b"LIST", b"INFO" + chunk(b"INAM", b"Bell\0"))
wave("extra-chunks.wav", fmt(1, 1, 22050, 16), info, chunk(b"odd ", b"abc"), chunk(b"data", samples16[:14]),
     chunk(b"cue ", struct.pack("<I", 0)))
# The extensible format: valid bits, channel mask and the PCM sub-format.
guid = struct.pack("<IHH", 1, 0, 0x10) + bytes([0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
wave("extensible.wav", fmt(0xFFFE, 2, 48000, 16, struct.pack("<HI", 16, 3) + guid), chunk(b"data", samples16))
# A compressed format with its extra bytes and a fact chunk.
wave("adpcm-fact.wav", fmt(2, 1, 8000, 4, struct.pack("<HH", 505, 7) + bytes(28)), chunk(b"fact", struct.pack("<I", 505)),
     chunk(b"data", bytes(256)))
PY
# Old-version documents as the player opens them (PlayerProjectReader) and
# the editor converts them (OldDocumentReader, every element kind), built
# from the old stream's layout: big-endian values, class records of the
# name's ID, stream texts of an int16 length.
rm -rf fuzz/seeds/PlayerProjectReader fuzz/seeds/OldDocumentReader
mkdir -p fuzz/seeds/PlayerProjectReader fuzz/seeds/OldDocumentReader
python3 - fuzz/seeds/PlayerProjectReader fuzz/seeds/OldDocumentReader <<'PY'
import struct, sys
out = sys.argv[1]
def ident(name):
    p = 1
    for c in name.encode():
        p = (p * (c - 256 if c > 127 else c)) & 0xFFFFFFFF
    return p
def L(v): return struct.pack(">I", v & 0xFFFFFFFF)
def S(v): return struct.pack(">H", v & 0xFFFF)
def rec(name, version=1): return L(ident(name)) + L(version)
def text(s): return S(len(s)) + s.encode()
def part(kind): return rec("TapeObject") + L(kind) + b"\1"
def ref(path): return rec("ZFile") + b"\0" + text(path)
def color(r, g, b): return rec("ZColor") + S(r) + S(g) + S(b)
def rect(x, y, w, h): return rec("ZRectangle") + S(x) + S(y) + S(w) + S(h)
def slot(name, element): return L(ident(name)) + element
def pause(seconds): return part(5) + rec("TumbalPause") + L(seconds)
def tape(slots, loop=0, hide=1):
    return (rec("ZArray", 2) + L(len(slots)) + b"\0\0" + b"".join(slots) + rec("ZBag") + L(len(slots)) + L(1) + L(0)
            + rec("Tape") + L(0) + L(30) + bytes([loop, hide]))
def document(name, slots, **kw):
    with open(f"{out}/{name}", "wb") as f:
        f.write(b"TUDF" + tape(slots, **kw))
document("pauses.TUO", [slot("TumbalPause", pause(1)), slot("TumbalPause", pause(2))], loop=1)
document("media.TUO", [
    slot("TumbalSound", part(6) + rec("TumbalSound") + ref("C:\\Media\\ding.wav") + b"\1"),
    slot("TumbalSpeech", part(4) + rec("TumbalSpeech") + text("hello there") + text("v") + b"\0"),
    slot("WipeOut", part(7) + rec("WipeOut") + color(1, 2, 3) + ref("x.bmp") + L(2) + L(1)),
    slot("QTMovie", part(9) + rec("QTMovie") + ref("m.mov") + rect(0, 0, 5, 5) + b"\1"),
    slot("Image", part(10) + rec("Image") + ref("..\\..\\i.bmp") + rect(1, 2, 30, 40) + b"\0")])
out = sys.argv[2]
def LE(v): return struct.pack("<I", v & 0xFFFFFFFF)
def mac_ref(path): return rec("ZFile") + b"\1" + L(2) + b"\xAA\xBB" + L(0x5A5A5A5A) + text(path)
# The points as the old editor kept them: direct, swapped, 100 slots at least.
def stroke(values, pen=2, second=1):
    slots = max(100, len(values))
    data = b"".join(L(values[i] if i < len(values) else 0) for i in range(slots))
    return (part(2) + rec("Stroke") + rec("ZArray", 2) + L(slots) + b"\1\1" + data + rec("ZBag") + L(len(values))
            + L(100) + L(100) + S(pen) + S(second) + color(10, 20, 30))
def windows_style(height, face):
    return (rec("ZStyleInfo", 1) + L(60) + LE(height) + LE(0) + LE(0) + LE(0) + LE(400) + bytes(8)
            + face.encode().ljust(32, b"\0"))
def mac_style(size, face): return rec("ZStyleInfo", 2) + b"MACD" + L(0) + color(0, 0, 0) + S(size) + S(0) + text(face)
def styled(words, style): return rec("ZStyledText") + text(words) + style + S(1) + color(65535, 65535, 65535)
def text_element(version, words, style):
    body = part(3) + rec("TumbalText", version) + styled(words, style) + rect(10, 10, 200, 50) + text("v") + b"\1\0\1"
    return body + (color(0, 0, 65535) + b"\1" if version >= 2 else b"")
def wait(version):
    return part(1) + rec("WaitMouseClick", version) + (b"\1\0\1\0\1" if version >= 2 else b"") + (b"\1" if version >= 3 else b"")
every = [slot("TumbalPause", pause(1)),
    slot("Stroke", stroke([10, 10, 20, 25, 30, 12])),
    slot("WaitMouseClick", wait(3)),
    slot("TumbalText", text_element(2, "Once upon a time", windows_style(-16, "Arial"))),
    slot("TumbalSpeech", part(4) + rec("TumbalSpeech") + text("hello there") + text("v") + b"\1"),
    slot("TumbalSound", part(6) + rec("TumbalSound") + ref("C:\\Media\\ding.wav") + b"\0"),
    slot("WipeOut", part(7) + rec("WipeOut") + color(1, 2, 3) + ref("x.bmp") + L(2) + L(1)),
    slot("QTMovie", part(9) + rec("QTMovie") + ref("m.mov") + rect(0, 0, 5, 5) + b"\1"),
    slot("Image", part(10) + rec("Image") + ref("i.bmp") + rect(1, 2, 30, 40) + b"\1")]
def old_document(name, slots, **kw):
    with open(f"{out}/{name}", "wb") as f:
        f.write(b"TUDF" + tape(slots, **kw))
old_document("every-kind.TUO", every, loop=1)
# From a Macintosh: its file references and its text styles.
old_document("macintosh.TUO", [
    slot("TumbalSound", part(6) + rec("TumbalSound") + mac_ref("Disk:Media:ding.wav") + b"\1"),
    slot("TumbalText", text_element(1, "Hello", mac_style(12, "Geneva"))),
    slot("WaitMouseClick", wait(1)),
    slot("Image", part(10) + rec("Image") + mac_ref("Disk:Media:i.pict") + rect(0, 0, 8, 8) + b"\0")])
old_document("empty.TUO", [])
PY
ls -l fuzz/seeds/*
