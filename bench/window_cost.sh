#!/usr/bin/env bash
# What the live show costs in a window: runs the real program in Xvfb in a
# data folder, answers the set-up menu with xdotool and samples the CPU time
# of every thread from /proc over a stretch of the static set-up menu and a
# stretch of the show. Also the time from the program's start to its first
# picture on screen (the program reports it with PERMAFROST_WINDOW_STATS=1).
#
#   bench/window_cost.sh [SHOW [DATA]]     defaults: build/permafrost, build/data
#   MENU_SECONDS=5 SHOW_SECONDS=20 ...     how long to sample each
#   SDL_RENDER_DRIVER=software ...         any SDL setting passes through
#
# The sound goes to SDL's disk driver (into /dev/null), which paces itself as
# a sound card would: the audio thread costs what it costs with a real one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
show=$(realpath "${1:-$root/build/permafrost}")
data=$(realpath "${2:-$root/build/data}")
menu_seconds=${MENU_SECONDS:-5}
show_seconds=${SHOW_SECONDS:-20}
ticks=$(getconf CLK_TCK)
source "$root/tests/xvfb_session.sh"
start_xvfb 1280x1024x24

# Every thread's id, name and CPU ticks (user + system), one line each. The
# main thread is "main"; numbered workers (llvmpipe-0, -1, ...) go together.
snapshot() {
  for stat in /proc/"$show_pid"/task/*/stat; do
    # The name is in parentheses and may hold spaces; the fields follow it.
    line=$(cat "$stat" 2>/dev/null) || continue
    tid=$(basename "$(dirname "$stat")")
    name=${line#*(}
    name=${name%)*}
    name=${name// /_}
    [ "$tid" = "$show_pid" ] && name=main
    fields=${line##*) }
    read -r -a f <<< "$fields"
    echo "$tid ${name%-[0-9]*} $((f[11] + f[12]))"
  done
}

# Each kind of thread's share of one core between two snapshots taken
# `seconds` apart; threads that used nothing are left out.
report() {
  local title=$1 before=$2 after=$3 seconds=$4
  echo "$title ($seconds s), % of one core:"
  awk -v ticks="$ticks" -v seconds="$seconds" '
    NR == FNR { start[$1] = $3; next }
    { used = $3 - ($1 in start ? start[$1] : 0); total += used
      if (!($2 in sum)) order[++kinds] = $2
      sum[$2] += used; count[$2]++ }
    END {
      for (i = 1; i <= kinds; i++) {
        k = order[i]; if (sum[k] == 0) continue
        label = count[k] > 1 ? k " (" count[k] " threads)" : k
        printf "  %-24s %6.1f\n", label, 100 * sum[k] / ticks / seconds
      }
      printf "  %-24s %6.1f\n", "all threads", 100 * total / ticks / seconds
    }' "$before" "$after"
}

cd "$data"
(
  date +%s%N > "$work/started"
  exec env PERMAFROST_WINDOW_STATS=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$show"
) > "$work/stdout" 2> "$work/stderr" &
show_pid=$!
# Looking for the window talks to the X server every time: first let the
# program report its first picture, so that the looking does not slow it.
until grep -q '^window: first picture' "$work/stderr" 2>/dev/null; do
  kill -0 "$show_pid" 2>/dev/null || { echo "the show ended"; cat "$work/stderr"; exit 1; }
  sleep 0.05
done
wait_for_window
sleep 1
snapshot > "$work/menu-before"
sleep "$menu_seconds"
snapshot > "$work/menu-after"
xdotool key Return
sleep 0.3
xdotool key Return
# The loading screen and its fade take a few seconds; then the show runs.
sleep 5
snapshot > "$work/show-before"
sleep "$show_seconds"
snapshot > "$work/show-after"
peak=$(awk '/^VmHWM/ { print $2 }' /proc/"$show_pid"/status)
kill -TERM "$show_pid"
wait_for_show

report "set-up menu" "$work/menu-before" "$work/menu-after" "$menu_seconds"
report "show" "$work/show-before" "$work/show-after" "$show_seconds"
first=$(sed -n 's/^window: first picture at \([0-9]*\) ns.*/\1/p' "$work/stderr")
if [ -n "$first" ]; then
  echo "first picture: $(( (first - $(cat "$work/started")) / 1000000 )) ms after the start"
fi
grep '^window:' "$work/stderr" | grep -v 'first picture' || true
echo "peak memory: $((peak / 1024)) MB"
exit 0
