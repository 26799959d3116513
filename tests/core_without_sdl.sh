#!/usr/bin/env bash
# core_without_sdl.sh NM ARCHIVE USAGE: fails when the core's archive names an
# SDL symbol or its usage (link libraries, include folders) mentions SDL.
set -euo pipefail
nm=$1
archive=$2
usage=$3
symbols=$("$nm" -A "$archive" | grep -E '[[:space:]]_?SDL_' || true)
if [ -n "$symbols" ]; then
  echo "the core uses SDL:"
  printf '%s\n' "$symbols" | head -n 20
  exit 1
fi
if grep -qi sdl "$usage"; then
  echo "the core's link libraries or include folders mention SDL:"
  cat "$usage"
  exit 1
fi
echo "$(basename "$archive"): $("$nm" -A "$archive" | wc -l) symbols, none of SDL"
