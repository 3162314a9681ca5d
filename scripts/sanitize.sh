#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan in build-asan (or $BUILD_DIR) and
# runs the whole test suite there, leaks included. Only third-party leaks
# are suppressed (scripts/lsan.supp). Some tests run tens of times slower
# under the sanitizers, hence the long per-test timeout. Run it before each
# stop of work.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build="${BUILD_DIR:-build-asan}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARO_ASAN=ON -DKELVARO_TESTS=ON -DKELVARO_BENCH=OFF
cmake --build "$build" --parallel "${JOBS:-3}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
cd "$build"
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure --no-tests=error --parallel "${JOBS:-3}" --timeout 1800
