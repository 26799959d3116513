#!/usr/bin/env bash
# window_test.sh SHOW CAPTURE MODULE: starts the show in Xvfb in a folder that
# holds the module but no DEMO.LIB; the window program stops before its
# set-up menu, naming the missing file. Compares the screen it stops on (the
# fatal stop, held until a key) with the headless render of the same stop,
# which the headless show reaches through its set-up menu and the loading.
# Every wait is for something to happen, never for a time: on a slow machine
# it waits longer, and a show that hangs is ended by the test's time limit.
set -euo pipefail
show=$1
capture=$2
module=$3
source "$(dirname "$0")/xvfb_session.sh"
cd "$work"
cp "$module" "$work/"
# No system data folder to find the data in instead.
export XDG_DATA_DIRS=/nonexistent

start_xvfb

"$show" > "$work/stdout" &
show_pid=$!
wait_for_window
# The stop writes its line to standard output, then holds the screen.
wait_for_line "$work/stdout"
headless_status=0
"$capture" --menu enter,enter --screenshot end "$work/headless.png" > /dev/null || headless_status=$?

# The window shows the 720 x 400 text screen stretched to 4:3; bring it back
# and compare. On a loaded machine the held screen may take a moment to be
# presented: look again until it is. The bound tells the screen from a black
# window (0.035 against this screen); the scaling alone leaves about 0.011.
matched=0
until [ "$matched" -eq 1 ]; do
  kill -0 "$show_pid" 2>/dev/null || break
  sleep 0.25
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -resize '720x400!' "$work/window-small.png"
  difference=$( { compare -metric RMSE "$work/window-small.png" "$work/headless.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
  if awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }'; then
    matched=1
  elif [ "$difference" != "${shown:-}" ]; then
    echo "the window differs from the headless screen by $difference; looking again"
    shown=$difference
  fi
done
echo "difference between window and headless: $difference"
[ "$matched" -eq 1 ] || { echo "the window does not show the headless screen"; exit 1; }

xdotool key space
wait_for_show
echo "window status $status, headless status $headless_status"
[ "$status" -eq "$headless_status" ]
[ "$status" -ne 0 ]
grep -q -x "Runtime error 2: File not found: DEMO.LIB (looked for in $work)" "$work/stdout"
