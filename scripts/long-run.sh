#!/usr/bin/env bash
# The player's memory over a long run: builds a story of rounds (a page
# transition, a picture, a stroke, a text read aloud, a sound, a sentence
# spoken, a pause; enough rounds to last the run), plays it in the real
# Player under Xvfb and openbox, and prints the player's VmRSS, threads and
# descriptors every M minutes for N minutes. Not part of the test suite.
#
#   scripts/long-run.sh [-n MINUTES] [-m EVERY] [-d DISPLAY] [-b BUILD] [-p PLAYER]
#
# -p runs another Player binary on the same story (e.g. one built before a
# change). SDL_AUDIODRIVER defaults to dummy (real-time, no device).
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=60
every=5
display=41
build=build
player=""
while getopts "n:m:d:b:p:" opt; do
    case "$opt" in
    n) minutes="$OPTARG" ;;
    m) every="$OPTARG" ;;
    d) display="$OPTARG" ;;
    b) build="$OPTARG" ;;
    p) player="$OPTARG" ;;
    *) sed -n 2,11p "$0"; exit 2 ;;
    esac
done

if [ -z "$player" ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_TESTS=ON -DKELVARO_BENCH=ON
    fi
    cmake --build "$build" --parallel "${JOBS:-4}" --target Player bench_LongStory
    player="$build/bin/Player"
else
    cmake --build "$build" --parallel "${JOBS:-4}" --target bench_LongStory
fi

work="$(mktemp -d /tmp/kelvaro-long-run.XXXXXX)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM

# A round lasts about two seconds: a third more rounds than the run needs.
rounds=$(( minutes * 40 + 100 ))
QT_QPA_PLATFORM=offscreen "$build/bench/bench_LongStory" "$work/Story" "$rounds"

Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=":$display"
export HOME="$work/home"
mkdir -p "$HOME"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$player" "$work/Story/Story.TPD" >"$work/player.log" 2>&1 &
pid=$!
pids+=("$pid")

sample() {
    local rss threads fds
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")
    fds=$(ls "/proc/$pid/fd" | wc -l)
    printf '%3d min  VmRSS %7d KB  threads %3d  descriptors %3d\n' "$1" "$rss" "$threads" "$fds"
}

echo "player $player, pid $pid, story of $rounds rounds, $minutes minutes"
sleep 5
sample 0
for (( t = every; t <= minutes; t += every )); do
    sleep $(( every * 60 ))
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the player ended before $t minutes"
        exit 1
    fi
    sample "$t"
done
