#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
build=${BUILD_DIR:-build}
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_TESTS=OFF -DKELVARO_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)" --target Kelvaro Player
exec "$build/bin/Kelvaro" "$@"
