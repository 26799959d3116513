#!/usr/bin/env bash
# window_sound_fallback_test.sh SHOW DATA: SDL's disk audio driver writing to
# a folder that does not exist cannot open its device. The set-up menu's
# defaults with real key presses; the device's failure is one line on
# standard error, and the show goes on without sound instead of stopping: no
# message on standard output, and a SIGTERM ends it normally.
set -euo pipefail
show=$1
data=$2
source "$(dirname "$0")/xvfb_session.sh"
start_xvfb

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/sound.raw \
  "$show" --data "$data" > "$work/stdout" 2> "$work/stderr" &
show_pid=$!
wait_for_window
xdotool key Return
xdotool key Return
wait_for_line "$work/stderr"
cat "$work/stderr"
[ "$(cat "$work/stderr")" = "The default sound device could not be opened; the show goes on without sound." ]
kill -TERM "$show_pid"
wait_for_show
echo "window status $status"
[ "$status" -eq 0 ]
[ ! -s "$work/stdout" ] || { echo "the show stopped:"; cat "$work/stdout"; exit 1; }
