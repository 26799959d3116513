#!/usr/bin/env bash
# Starts the show in Xvfb in a folder without DEMO.LIB, answers the set-up
# menu with real key presses, and compares the screen the show stops on (the
# fatal stop, held until a key) with the headless render of that screen.
set -euo pipefail
show=$1
capture=$2
work=$(mktemp -d)
xvfb_pid=""
show_pid=""
cleanup() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# A free display number, chosen by the server itself.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

"$show" > "$work/stdout" &
show_pid=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --name "^The Permafrost Age!$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "the window did not open"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key Return
sleep 0.3
xdotool key Return
# The stop writes its line to standard output, then holds the screen.
for _ in $(seq 200); do [ -s "$work/stdout" ] && break; sleep 0.05; done
[ -s "$work/stdout" ] || { echo "the show did not stop"; exit 1; }
headless_status=0
"$capture" --menu enter,enter --screenshot end "$work/headless.png" > /dev/null || headless_status=$?

# The window shows the 720 x 400 text screen stretched to 4:3; bring it back
# and compare. On a loaded machine the held screen may take a moment to be
# presented: look again a few times. The bound tells the screen from a black
# window (0.035 against this screen); the scaling alone leaves about 0.011.
matched=0
for _ in $(seq 20); do
  sleep 0.25
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -resize '720x400!' "$work/window-small.png"
  difference=$( { compare -metric RMSE "$work/window-small.png" "$work/headless.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
  if awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }'; then
    matched=1
    break
  fi
done
echo "difference between window and headless: $difference"
[ "$matched" -eq 1 ] || { echo "the window does not show the headless screen"; exit 1; }

xdotool key space
status=0
wait "$show_pid" || status=$?
show_pid=""
echo "window status $status, headless status $headless_status"
[ "$status" -eq "$headless_status" ]
[ "$status" -ne 0 ]
grep -q -E "DEMO.LIB|MIDAS Error" "$work/stdout"
