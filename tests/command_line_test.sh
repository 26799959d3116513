#!/usr/bin/env bash
# Every program's command line has one shape: --version says the name and the
# version, --help ends with the table of exit statuses, and a mistake is one
# line saying what is wrong, then the usage, with status 64.
set -u
version=$1
shift
failed=0
for program in "$@"; do
  name=$(basename "$program")
  out=$("$program" --version); status=$?
  [ "$status" -eq 0 ] && [ "$out" = "$name $version" ] || { echo "$name --version: $status '$out'"; failed=1; }
  out=$("$program" --help); status=$?
  [ "$status" -eq 0 ] && grep -q "^  128+n " <<< "$out" || { echo "$name --help: $status"; failed=1; }
  err=$("$program" one two three --no-such-option 2>&1 >/dev/null); status=$?
  first=$(head -n 1 <<< "$err")
  second=$(sed -n 2p <<< "$err")
  if [ "$status" -ne 64 ] || [[ "$first" != "$name: "*"--no-such-option"* ]] || [[ "$second" != "Usage: $name"* ]]; then
    echo "$name --no-such-option: $status"; echo "$err"; failed=1
  fi
done
exit $failed
