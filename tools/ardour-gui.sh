#!/usr/bin/env bash
# Runs the built VST3 bundle in Ardour's GUI as a new user would: a fresh HOME with the bundle in
# ~/.vst3 (scanned), a session with one stereo track (noise at -12 dBFS, then the plug-in, then the
# fader), the dummy backend, on a virtual 2560x1600 screen with a window manager. Then, with the
# transport playing, the plug-in's editor is opened from the mixer strip and closed with its
# window's title-bar close button, CYCLES times. Fails unless Ardour is still running at the end
# and its log holds no X error. With CYCLES 0, Ardour is left to the user (give DISPLAY to see it).
#
# Usage: ardour-gui.sh [CYCLES [SCALE_PERCENT (100 or 200) [BUNDLE [WORK_DIR]]]]
# Screenshots of the first and last cycle land in WORK_DIR/shots, Ardour's log in WORK_DIR/ardour.log.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cycles=${1:-100}
scale=${2:-100}
bundle=$(cd "${3:-$here/../build/Ondrel_artefacts/Release/VST3/K735 Ondrel.vst3}" && pwd)
work=${4:-$here/../build/ardour-gui}

# Where Ardour's controls are at each scaling (its layout does not simply scale), in window
# coordinates: the audio system list of the engine dialog, its "None (Dummy)" entry, its "Start"
# button from the lower right corner, and the plug-in in the track's mixer strip.
case "$scale" in
    100) system_list=(287 50) dummy_entry=(267 95) start_button=(60 28) strip_plugin=(331 229) ;;
    200) system_list=(520 55) dummy_entry=(500 141) start_button=(60 35) strip_plugin=(636 387) ;;
    *) echo "scaling $scale %: only 100 and 200 are measured" >&2; exit 2 ;;
esac

rm -rf "$work"
mkdir -p "$work/home/.vst3" "$work/home/.config/ardour7" "$work/shots"
work=$(cd "$work" && pwd)
cp -r "$bundle" "$work/home/.vst3/"
# The scanner's cache counts as out of date unless it is strictly newer than the module.
find "$work/home/.vst3" -exec touch -d "@$(( $(date +%s) - 60 ))" {} +
# No first-run wizard.
touch "$work/home/.config/ardour7/.a7"
# One option in one of Ardour's configuration files: file, section, option, value.
write_option () {
    cat > "$work/home/.config/ardour7/$1" <<CONFIG
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <$2>
    <Option name="$3" value="$4"/>
  </$2>
</Ardour>
CONFIG
}
write_option config Config hide-dummy-backend 0
write_option ui_config UI font-scale $(( scale * 1024 ))

export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner "$HOME/.vst3/$(basename "$bundle")" > "$work/scan.log" 2>&1
ONDREL_SESSION_DIR="$work/session" timeout 300 ardour7-lua "$here/ardour-gui.lua" < /dev/null > "$work/session.log" 2>&1
grep -q "SESSION READY" "$work/session.log"

pids=()
trap 'kill "${pids[@]}" 2> /dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ] || [ "$cycles" -gt 0 ]; then
    # The server picks a free display number and writes it out once it is ready.
    Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "no virtual X server" >&2; exit 1; }
    export DISPLAY=:$(head -1 "$work/display")
    openbox > "$work/openbox.log" 2>&1 &
    pids+=($!)
fi

if [ "$cycles" -eq 0 ]; then
    ardour -n -a "$work/session/cycles.ardour" > "$work/ardour.log" 2>&1
    exit
fi

# The launcher execs the binary, so that this is Ardour's own process.
ardour -n -a "$work/session/cycles.ardour" > "$work/ardour.log" 2>&1 &
ardour=$!
pids+=($ardour)

fail() { echo "$*" >&2; import -window root "$work/shots/failure.png" 2> /dev/null || true; exit 1; }
alive() { kill -0 "$ardour" 2> /dev/null || fail "Ardour exited ($1); its log: $work/ardour.log"; }
# The first visible window whose name matches, or nothing.
find_window() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 || true; }
# Sets wx wy ww wh: a window's client area on the screen.
geometry() {
    local info
    info=$(xwininfo -id "$1" 2> /dev/null) || { alive "window $1 went"; fail "window $1 went"; }
    wx=$(sed -n 's/.*Absolute upper-left X: *//p' <<< "$info")
    wy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<< "$info")
    ww=$(sed -n 's/.*Width: *//p' <<< "$info")
    wh=$(sed -n 's/.*Height: *//p' <<< "$info")
}
click_in() { geometry "$1"; xdotool mousemove $(( wx + $2 )) $(( wy + $3 )) click "${@:4}" 1; }

# Ardour warns that the session's device changed and then asks for the backend; the session
# window comes once the dummy backend runs.
main=""
for _ in $(seq 600); do
    alive "starting"
    main=$(find_window "^cycles - Ardour$")
    [ -n "$main" ] && break
    setup=$(find_window "^Audio/MIDI Setup$")
    if [ -n "$setup" ]; then
        click_in "$setup" "${system_list[@]}"
        sleep 1
        click_in "$setup" "${dummy_entry[@]}"
        sleep 2
        geometry "$setup"
        click_in "$setup" $(( ww - start_button[0] )) $(( wh - start_button[1] ))
        sleep 3
        continue
    fi
    for w in $(xdotool search --onlyvisible --class ardour 2> /dev/null); do
        [ -z "$(xdotool getwindowname "$w")" ] && xdotool windowactivate --sync "$w" key Return 2> /dev/null
    done
    sleep 0.5
done
[ -n "$main" ] || fail "no session window"

sleep 2
xdotool windowactivate --sync "$main" key space   # play
sleep 1
xdotool windowactivate --sync "$main" key alt+m   # the mixer
sleep 2
import -window root "$work/shots/mixer.png"

editor_title="K735 Ondrel \\(by"
for cycle in $(seq "$cycles"); do
    click_in "$main" "${strip_plugin[0]}" "${strip_plugin[1]}" --repeat 2 --delay 80
    editor=""
    for _ in $(seq 100); do
        alive "opening the editor, cycle $cycle"
        editor=$(find_window "$editor_title")
        [ -n "$editor" ] && break
        sleep 0.1
    done
    [ -n "$editor" ] || fail "cycle $cycle: the editor's window did not open"
    sleep 0.7
    [ "$cycle" -eq 1 ] || [ "$cycle" -eq "$cycles" ] && import -window root "$work/shots/editor-$cycle.png"

    # The close button at the right end of the window manager's title bar.
    geometry "$editor"
    xdotool mousemove $(( wx + ww - 11 )) $(( wy - 11 )) click 1
    for _ in $(seq 100); do
        alive "closing the editor, cycle $cycle"
        [ -z "$(find_window "$editor_title")" ] && break
        sleep 0.1
    done
    [ -z "$(find_window "$editor_title")" ] || fail "cycle $cycle: the editor's window did not close"
    sleep 0.3
done

sleep 2
alive "at the end"
import -window root "$work/shots/end.png"
if grep -n "X Window System error\|BadWindow\|BadDrawable\|BadMatch" "$work/ardour.log"; then
    fail "Ardour's log holds an X error"
fi
echo "Ardour survived $cycles close/reopen cycles at $scale % scaling"
