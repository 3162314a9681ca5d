#!/usr/bin/env bash
# With no argument: builds with AddressSanitizer and UBSan in build-asan (or
# $BUILD_DIR) and runs the whole test suite there, leaks included. Only
# third-party leaks are suppressed (scripts/lsan.supp). Some tests run tens
# of times slower under the sanitizers, hence the long per-test timeout. Run
# it before each stop of work.
#
# `sanitize.sh thread`: builds with ThreadSanitizer in build-tsan (or
# $BUILD_DIR) and runs the test programs whose tests start threads of ours
# (media workers, speech, the sound device's callback, cross-thread wakes,
# watchdogs), or only the folders named in $TSAN_FOLDERS. Reports that lie
# wholly inside third-party libraries are suppressed (scripts/tsan.supp);
# any other report fails its test. The reports are kept in
# $BUILD_DIR/tsan-reports, one file a process.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

if [ "$#" -eq 0 ]; then
  build="${BUILD_DIR:-build-asan}"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARO_ASAN=ON -DKELVARO_TESTS=ON -DKELVARO_BENCH=OFF
  cmake --build "$build" --parallel "${JOBS:-3}"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
  cd "$build"
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure --no-tests=error --parallel "${JOBS:-3}" --timeout 1800
  exit 0
fi

if [ "$1" != thread ] || [ "$#" -ne 1 ]; then
  echo "usage: $0 [thread]" >&2
  exit 2
fi

build="${BUILD_DIR:-build-tsan}"
read -r -a folders <<< "${TSAN_FOLDERS:-platform multimedia speechextras kernel core tape document controls widgets editor player shell}"
targets=()
for folder in "${folders[@]}"; do
  targets+=("tests_$folder")
  # The shell's tests start the programs themselves.
  if [ "$folder" = shell ]; then targets+=(Kelvaro Player); fi
done
label="^($(IFS='|'; echo "${folders[*]}"))\$"

# Optimised: the thread sanitizer slows a Debug build far more.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_TSAN=ON -DKELVARO_TESTS=ON -DKELVARO_BENCH=OFF
cmake --build "$build" --parallel "${JOBS:-3}" --target "${targets[@]}"

reports="$PWD/$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Every report of a run is written, not only the first; a report still
# fails its test through the sanitizer's exit code. A failed allocation
# gives null, as the out-of-memory tests expect of the system.
export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:history_size=4:allocator_may_return_null=1:suppressions=$PWD/scripts/tsan.supp:log_path=$reports/report"

# This sanitizer cannot place its shadow memory under high address-space
# randomisation on newer kernels; it then stops every program at start with
# "unexpected memory mapping". Without randomisation it always can.
run=()
probe="$build/tests/tests_${folders[0]}"
if ! "$probe" --gtest_list_tests >/dev/null 2>"$reports/probe"; then
  if grep -q 'unexpected memory mapping' "$reports/probe" && setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R)
  else
    cat "$reports/probe" >&2
    exit 1
  fi
fi
rm -f "$reports"/probe "$reports"/report.*

cd "$build"
status=0
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "${run[@]}" \
  ctest --output-on-failure --no-tests=error -L "$label" --parallel "${JOBS:-3}" --timeout 1800 || status=$?
count=$(cat "$reports"/report.* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer' || true)
echo "ThreadSanitizer reports: $count (in $reports)"
exit "$status"
