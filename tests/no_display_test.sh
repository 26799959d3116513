#!/usr/bin/env bash
# Without a display the show says so in one line and ends with status 1.
set -u
cd "$(mktemp -d)"
output=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=/nonexistent "$1" 2>/dev/null)
status=$?
echo "$output (status $status)"
[ "$status" -eq 1 ] && [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] && [[ "$output" == *"needs a display"* ]]
