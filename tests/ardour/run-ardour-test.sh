#!/usr/bin/env bash
# Renders a raw stereo float file through the built VST3 bundle in a headless Ardour session.
# Usage: run-ardour-test.sh PLUGIN_BINARY WORK_DIR INPUT_RAW RATE [PARAMS [wait-for-latency]]
# Everything, HOME included, lives under WORK_DIR; the render lands in WORK_DIR/out/render.wav.
set -euo pipefail

binary=$1 work=$2 input=$3 rate=$4 params=${5:-} wait=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
bundle=$(cd "$(dirname "$binary")/../.." && pwd)

rm -rf "$work/home" "$work/vst3" "$work/session" "$work/out"
mkdir -p "$work/home/.config/ardour7/scripts" "$work/home/.config/ardour7/export" "$work/vst3" "$work/out"
cp -r "$bundle" "$work/vst3/"
# The scanner's cache counts as out of date unless it is strictly newer than the module, which a
# bundle built or copied within the same second is not: date the copy back.
find "$work/vst3" -exec touch -d "@$(( $(date +%s) - 60 ))" {} +
cp "$here/raw_player.lua" "$work/home/.config/ardour7/scripts/"
# The preset names the 32-bit float format that Ardour ships.
cp "$here/float32.preset" "$work/home/.config/ardour7/export/"

export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$work/vst3/$(basename "$bundle")" > "$work/scan.log" 2>&1

# Ardour 7.3's headless export now and then corrupts its own heap under heavy machine load (seen
# with its own bundled plug-ins too), so a session killed by a signal is tried again; any other
# failure, or a crash on every try, fails the test. Valgrind finds no memory error in the
# plug-in in such a session.
for attempt in 1 2 3 4 5; do
    rm -rf "$work/session" "$work/out"
    mkdir -p "$work/out"
    status=0
    ONDREL_VST3_DIR="$work/vst3" ONDREL_SESSION_DIR="$work/session" ONDREL_INPUT="$input" \
    ONDREL_OUTPUT_DIR="$work/out" ONDREL_RATE="$rate" ONDREL_PARAMS="$params" \
    env ${wait:+ONDREL_WAIT_FOR_LATENCY=1} timeout 300 ardour7-lua "$here/render.lua" < /dev/null || status=$?
    if [ "$status" -eq 0 ]; then
        test -s "$work/out/render.wav"
        exit 0
    fi
    [ "$status" -gt 128 ] && [ "$status" -ne 137 ] || exit "$status"
    echo "session died with status $status (try $attempt)" >&2
done
exit 1
