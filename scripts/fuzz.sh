#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs one of them
# (DocumentReader, DocumentReaderWithApplication, PictureReader or
# ColorPaletteReader) for
# $SECONDS_TO_RUN seconds (600 unless set) within the limits every run keeps.
# A crash, a fatal stop, a timeout or a memory excess leaves its input in
# fuzz-runs/<target>/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?which target: DocumentReader, DocumentReaderWithApplication, PictureReader or ColorPaletteReader}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_FUZZ=ON \
  -DKELVARO_TESTS=OFF -DKELVARO_BENCH=OFF
cmake --build build-fuzz --parallel "${JOBS:-3}" --target "fuzz_$target"
runs="$PWD/fuzz-runs/$target"
mkdir -p "$runs/corpus" "$runs/artifacts"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# A small quarantine keeps freed pictures from counting against the limit.
export ASAN_OPTIONS="quarantine_size_mb=32"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
# The document targets start from the stored document of every class, the
# picture target from a small picture of each kind (scripts/make-picture-seeds.sh):
# from nothing they rarely get past the header.
seeds=()
case "$target" in
  DocumentReader*) seeds=("$PWD/tests/data") ;;
  PictureReader) seeds=("$PWD/tests/data/pictures") ;;
  ColorPaletteReader) seeds=("$PWD/tests/data/palettes") ;;
esac
# Absolute paths: the application run changes the current folder.
exec "build-fuzz/fuzz/fuzz_$target" -rss_limit_mb=512 -timeout=5 -max_total_time="${SECONDS_TO_RUN:-600}" \
  -artifact_prefix="$runs/artifacts/" -print_final_stats=1 "$runs/corpus" "${seeds[@]}"
