#!/usr/bin/env bash
# window_keys_test.sh SHOW CAPTURE DATA: the window's own keys on the real
# program in Xvfb, in a folder with the module and a cut DEMO.LIB, where the
# show stops after its set-up menu and holds its message until a key for the
# show is pressed. P pauses and resumes, M and the keypad's + and - set the
# sound, F12 writes a screenshot: none of them ends the held message. The
# screenshot is the held screen at the video's size, pixel for pixel, and the
# window presented no picture more than it was handed
# (PERMAFROST_WINDOW_STATS).
set -euo pipefail
show=$1
capture=$2
data=$3
source "$(dirname "$0")/xvfb_session.sh"
cd "$work"
mkdir home
cp "$data/TUNDRA-1.S3M" .
head -c 2000 "$data/DEMO.LIB" > DEMO.LIB
export XDG_DATA_DIRS=/nonexistent

start_xvfb

# The pictures folder: xdg-user-dir names the home folder when none is set.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_PICTURES_DIR="$work/home" \
  PERMAFROST_WINDOW_STATS=1 "$show" --no-sound > "$work/stdout" 2> "$work/stderr" &
show_pid=$!
wait_for_window
wait_for_line "$work/stdout"

# Waits until the window's title is the given one.
title_is() {
  until [ "$(xdotool getwindowname "$window")" = "$1" ]; do
    kill -0 "$show_pid" 2>/dev/null || { echo "the show ended; the title was not '$1'"; exit 1; }
    sleep 0.05
  done
}
xdotool key p
title_is "The Permafrost Age! (paused)"
xdotool key m
title_is "The Permafrost Age! (paused, sound off)"
xdotool key Pause KP_Subtract KP_Subtract KP_Add
title_is "The Permafrost Age! (volume 90 %)"

# The headless show reaches the same stop; its screen is the same but for
# the cursor's blinking, which follows the retrace: take screenshots until
# one falls in the same phase of the blinking as the headless end.
"$capture" --menu enter,enter --screenshot end "$work/expected-native.png" --aspect video \
  --log "$work/headless.log" > /dev/null || true
last=$(tail -n 1 "$work/headless.log" | sed -n 's/^frame \([0-9]*\) .*/\1/p')
[ -n "$last" ] || { echo "the headless show wrote no frame"; exit 1; }
shots=0
matched=""
until [ -n "$matched" ]; do
  [ "$shots" -lt 64 ] || { echo "no screenshot in the headless end's blink phase"; exit 1; }
  xdotool key F12
  shots=$((shots + 1))
  until [ "$(grep -c '^Screenshot: ' "$work/stderr")" -ge "$shots" ]; do
    kill -0 "$show_pid" 2>/dev/null || { echo "the show ended before its screenshot"; exit 1; }
    sleep 0.05
  done
  shot=$(sed -n 's/^Screenshot: //p' "$work/stderr" | tail -n 1)
  [ -n "$shot" ] || { echo "no screenshot"; cat "$work/stderr"; exit 1; }
  name=$(basename "$shot")
  [[ "$(dirname "$shot")" == "$work/home" ]] || { echo "the screenshot is not in the pictures folder: $shot"; exit 1; }
  [[ "$name" =~ ^permafrost-[0-9]{8}-[0-9]{6}-r([0-9]+)(-[0-9]+)?\.png$ ]] || { echo "badly named: $name"; exit 1; }
  retrace=${BASH_REMATCH[1]}
  [ $((retrace / 8 % 4)) -eq $((last / 8 % 4)) ] && matched=$shot
done
differing=$( { compare -metric AE "$matched" "$work/expected-native.png" null: 2>&1 || true; } | cut -d' ' -f1)
echo "screenshot $(basename "$matched"): $differing pixels differ from the headless frame"
[ "$differing" = "0" ]

# None of those keys reached the show: it still holds its message.
kill -0 "$show_pid"
xdotool key space
wait_for_show
[ "$status" -ne 0 ]
stats=$(grep '^window: [0-9]* presents' "$work/stderr")
echo "$stats"
read -r presents pictures retraces redraws < <(echo "$stats" |
  sed 's/^window: \([0-9]*\) presents: \([0-9]*\) new pictures of \([0-9]*\) retraces handed over, \([0-9]*\) redraws.*/\1 \2 \3 \4/')
[ "$presents" -gt 0 ]
[ "$presents" -le $((pictures + redraws)) ]
[ "$pictures" -le "$retraces" ]
# Without a sound card ALSA has nothing to say on standard error.
! grep -q "^ALSA lib" "$work/stderr"
