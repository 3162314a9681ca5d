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
ls -l fuzz/seeds/*
