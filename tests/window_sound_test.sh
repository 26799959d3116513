#!/usr/bin/env bash
# window_sound_test.sh SHOW DATA: starts the show in Xvfb on the default data
# with SDL's disk audio driver, takes the set-up menu's defaults with real key
# presses and waits until the music reaches the file; then a SIGTERM ends
# the show normally.
set -euo pipefail
show=$1
data=$2
work=$(mktemp -d)
xvfb_pid=""
show_pid=""
cleanup() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

cd "$data"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" "$show" > "$work/stdout" 2>&1 &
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

# The device plays silence through the loading; then the music comes.
heard=0
for _ in $(seq 600); do
  if [ -s "$work/sound.raw" ] && [ "$(tr -d '\0' < "$work/sound.raw" | head -c 4096 | wc -c)" -eq 4096 ]; then
    heard=1
    break
  fi
  sleep 0.1
done
echo "sound file: $(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0) bytes"
[ "$heard" -eq 1 ] || { echo "no music reached the sound device"; cat "$work/stdout"; exit 1; }

kill -TERM "$show_pid"
status=0
wait "$show_pid" || status=$?
show_pid=""
echo "window status $status"
[ "$status" -eq 0 ]
