#!/usr/bin/env bash
# Opens the built VST3 bundle in Ardour's GUI as a new user would, for trying the editor by hand:
# a fresh HOME with the bundle in ~/.vst3 (scanned), a session with one stereo track (noise at
# -12 dBFS, then the plug-in, then the fader), the dummy backend offered, and Ardour started on it,
# on a virtual 2560x1600 screen with a window manager unless DISPLAY is given.
# Usage: ardour-gui-session.sh [BUNDLE [WORK_DIR [SCALE_PERCENT]]]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bundle=$(cd "${1:-$here/../build/Ondrel_artefacts/Release/VST3/K735 Ondrel.vst3}" && pwd)
work=${2:-$here/../build/ardour-gui}
scale=${3:-100}

rm -rf "$work"
mkdir -p "$work/home/.vst3" "$work/home/.config/ardour7"
work=$(cd "$work" && pwd)
cp -r "$bundle" "$work/home/.vst3/"
# The scanner's cache counts as out of date unless it is strictly newer than the module.
find "$work/home/.vst3" -exec touch -d "@$(( $(date +%s) - 60 ))" {} +
touch "$work/home/.config/ardour7/.a7"
cat > "$work/home/.config/ardour7/config" <<CONFIG
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
</Ardour>
CONFIG
cat > "$work/home/.config/ardour7/ui_config" <<CONFIG
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <UI>
    <Option name="font-scale" value="$(( scale * 1024 ))"/>
  </UI>
</Ardour>
CONFIG

export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner "$HOME/.vst3/$(basename "$bundle")" > "$work/scan.log" 2>&1
ONDREL_SESSION_DIR="$work/session" timeout 300 ardour7-lua "$here/ardour-gui-session.lua" < /dev/null > "$work/session.log" 2>&1
grep -q "SESSION READY" "$work/session.log"

pids=()
trap 'kill "${pids[@]}" 2> /dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:$(( 90 + RANDOM % 100 ))
    Xvfb "$DISPLAY" -screen 0 2560x1600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
    pids+=($!)
    sleep 1
    openbox > "$work/openbox.log" 2>&1 &
    pids+=($!)
    echo "Ardour runs on display $DISPLAY (screenshots: DISPLAY=$DISPLAY import -window root shot.png)"
fi
# Ardour's log, where an X error would show, goes to WORK_DIR/ardour.log.
ardour -n -a "$work/session/cycles.ardour" > "$work/ardour.log" 2>&1 || echo "Ardour exited with status $?" >&2
