#!/usr/bin/env bash
# show_command_line_test.sh SHOW: the show's own options that end before a
# window opens, with SDL's dummy sound driver: the status, and the first line
# on each stream.
set -u
show=$1
export SDL_AUDIODRIVER=dummy
failed=0
check() {  # STATUS STDOUT-FIRST-LINE STDERR-FIRST-LINE ARGUMENTS...
  local want_status=$1 want_out=$2 want_err=$3
  shift 3
  local out err status
  out=$("$show" "$@" 2> stderr.txt)
  status=$?
  err=$(cat stderr.txt)
  if [ "$status" -ne "$want_status" ] || [ "${out%%$'\n'*}" != "$want_out" ] ||
     [ "${err%%$'\n'*}" != "$want_err" ]; then
    echo "FAILED: permafrost $* -> status $status, stdout '${out%%$'\n'*}', stderr '${err%%$'\n'*}'"
    failed=1
  fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
check 0 "System default" "" --list-sound
check 64 "" "permafrost: --rate: 11025 not in {48000,44100,32000,22050}" --rate 11025
check 64 "" "permafrost: --sound: no sound device is called 'Nowhere' (see --list-sound)" --sound Nowhere
check 64 "" "permafrost: --data: Directory does not exist: missing" --data missing
check 64 "" "permafrost: --no-sound excludes --sound" --no-sound --sound "No Sound"
# The list as SDL's dummy driver offers it.
list=$("$show" --list-sound | tr '\n' '|')
[ "$list" = "System default|System audio output device|No Sound|" ] ||
  { echo "FAILED: the list is $list"; failed=1; }
# A sound system that does not start offers No Sound alone.
list=$(SDL_AUDIODRIVER=nosuchdriver "$show" --list-sound | tr '\n' '|')
[ "$list" = "No Sound|" ] || { echo "FAILED: without sound the list is $list"; failed=1; }
[ "$failed" -eq 0 ] && echo "every command line answered as it should"
exit "$failed"
