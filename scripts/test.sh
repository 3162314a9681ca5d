#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
build=${BUILD_DIR:-build}
# The options are named: a cache left by run.sh has the tests switched off.
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_TESTS=ON -DKELVARO_BENCH=ON
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
  ctest --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 300
