#!/usr/bin/env bash
# window_sound_test.sh SHOW DATA: starts the show in Xvfb on the default data
# with SDL's disk audio driver, takes the set-up menu's defaults with real key
# presses and waits until the music reaches the file; then a SIGTERM ends
# the show normally.
set -euo pipefail
show=$1
data=$2
source "$(dirname "$0")/xvfb_session.sh"
start_xvfb

cd "$data"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" "$show" > "$work/stdout" 2>&1 &
show_pid=$!
wait_for_window
xdotool key Return
xdotool key Return

# The device plays silence through the loading; then the music comes.
music() {
  [ -s "$work/sound.raw" ] && [ "$(tr -d '\0' < "$work/sound.raw" | head -c 4096 | wc -c)" -eq 4096 ]
}
until music; do
  kill -0 "$show_pid" 2>/dev/null || { echo "the show ended before its music"; cat "$work/stdout"; exit 1; }
  sleep 0.1
done
echo "sound file: $(stat -c %s "$work/sound.raw") bytes"

kill -TERM "$show_pid"
wait_for_show
echo "window status $status"
[ "$status" -eq 0 ]
