#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs the named
# ones (any of fuzz/*.cpp by name, or "all") side by side for
# $SECONDS_TO_RUN seconds each (600 unless set), within the limits every run
# keeps, each from its seeds and the document targets with the dictionary of
# the program's class IDs, old and new (their mutations also know the class
# blocks' form: fuzz/support/ClassBlockMutator). A crash, a fatal stop, a timeout or a memory
# excess leaves its input in fuzz-runs/<target>/artifacts; each run's output
# is in fuzz-runs/<target>/log when more than one runs.
#   JOBS=2 scripts/fuzz.sh ProjectReader DocumentReader
set -euo pipefail
cd "$(dirname "$0")/.."
every=()
for source in fuzz/*.cpp; do
  every+=("$(basename "$source" .cpp)")
done
if [[ $# -eq 0 ]]; then
  echo "which targets: all, or some of ${every[*]}" >&2
  exit 2
fi
targets=("$@")
[[ "$1" == all ]] && targets=("${every[@]}")
for target in "${targets[@]}"; do
  [[ -f "fuzz/$target.cpp" ]] || { echo "no fuzz target $target; there are ${every[*]}" >&2; exit 2; }
done

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_FUZZ=ON \
  -DKELVARO_TESTS=OFF -DKELVARO_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "${JOBS:-3}" --target fuzz_seeds "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
# A small quarantine keeps freed pictures from counting against the limit.
export ASAN_OPTIONS="quarantine_size_mb=32"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
mkdir -p fuzz-runs
# The class IDs as the registry gives them, so the document targets name the
# classes they can read.
dictionary="$PWD/fuzz-runs/classes.dict"
build-fuzz/fuzz/fuzz_seeds dictionary "$dictionary"

# Absolute paths: the application run changes the current folder. From
# nothing the targets rarely get past the header: each starts from real
# files of its kind (fuzz/seeds, scripts/make-fuzz-seeds.sh; the pictures by
# scripts/make-picture-seeds.sh).
run() {
  local target=$1 runs="$PWD/fuzz-runs/$1" options=() seeds=()
  mkdir -p "$runs/corpus" "$runs/artifacts"
  case "$target" in
    DocumentReader* | ProjectReader)
      seeds=("$PWD/tests/data" "$PWD/fuzz/seeds/ProjectReader")
      options=(-dict="$dictionary") ;;
    PlayerProjectReader)
      seeds=("$PWD/tests/data" "$PWD/fuzz/seeds/ProjectReader" "$PWD/fuzz/seeds/PlayerProjectReader"
        "$PWD/fuzz/seeds/OldDocumentReader")
      options=(-dict="$dictionary") ;;
    OldDocumentReader)
      seeds=("$PWD/fuzz/seeds/OldDocumentReader" "$PWD/fuzz/seeds/PlayerProjectReader")
      options=(-dict="$dictionary") ;;
    HighlightFileReader | SpeechExceptions)
      seeds=("$PWD/fuzz/seeds/$target")
      options=(-dict="$dictionary") ;;
    PictureReader) seeds=("$PWD/tests/data/pictures") ;;
    ColorPaletteReader) seeds=("$PWD/tests/data/palettes") ;;
    *) [[ -d "fuzz/seeds/$target" ]] && seeds=("$PWD/fuzz/seeds/$target") ;;
  esac
  "build-fuzz/fuzz/fuzz_$target" -rss_limit_mb=512 -timeout=5 -max_total_time="${SECONDS_TO_RUN:-600}" \
    -artifact_prefix="$runs/artifacts/" -print_final_stats=1 "${options[@]}" "$runs/corpus" "${seeds[@]}"
}

if [[ ${#targets[@]} -eq 1 ]]; then
  run "${targets[0]}"
  exit
fi
pids=()
for target in "${targets[@]}"; do
  mkdir -p "fuzz-runs/$target"
  run "$target" >"fuzz-runs/$target/log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then result=clean; else result="stopped ($?)"; status=1; fi
  target=${targets[$i]}
  echo "$target: $result, $(grep -E '^#[0-9]+.*DONE|^Done' "fuzz-runs/$target/log" | tail -1)," \
    "$(find "fuzz-runs/$target/corpus" -type f | wc -l) in the corpus," \
    "$(find "fuzz-runs/$target/artifacts" -type f | wc -l) artifacts"
done
exit $status
