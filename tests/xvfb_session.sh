# Sourced by the window tests and the window's benchmark: an X server of
# their own, the show's window found in it, and both ended with the script.
# Every wait is for something to happen, never for a time; a test that hangs
# is ended by its time limit.
work=$(mktemp -d)
xvfb_pid=""
show_pid=""
cleanup() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, chosen by the server itself; the screen's size as
# WxHxDEPTH, 1024x768x24 unless given.
start_xvfb() {
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  until [ -s "$work/display" ]; do sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
}

# Waits for the window of the show started as $show_pid; sets $window.
wait_for_window() {
  window=""
  until [ -n "$window" ]; do
    kill -0 "$show_pid" 2>/dev/null || { echo "the show ended before its window opened"; exit 1; }
    sleep 0.05
    window=$(xdotool search --name "^The Permafrost Age!$" 2>/dev/null | head -n 1 || true)
  done
  xdotool windowfocus --sync "$window"
}

# Waits until the file has a whole line (its last byte a newline).
wait_for_line() {
  until [ -s "$1" ] && [ -z "$(tail -c 1 "$1")" ]; do
    kill -0 "$show_pid" 2>/dev/null || { echo "the show ended without a line in $1"; exit 1; }
    sleep 0.05
  done
}

# Waits for the show to end; its exit status in $status.
wait_for_show() {
  status=0
  wait "$show_pid" || status=$?
  show_pid=""
}
