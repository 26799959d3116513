#!/usr/bin/env bash
# The web toolchain's smoke test, end to end: libopenmpt for WebAssembly, a
# small program rendering one second of a module built with em++ and, for the
# expected checksum, natively against Debian's libopenmpt; then headless
# Chromium runs the page. Usage: scripts/web-smoke.sh [MODULE [SECONDS]]
# (default: one second of build/data/TUNDRA-1.S3M, made by the default-data target).
set -euo pipefail
cd "$(dirname "$0")/.."
module=${1:-build/data/TUNDRA-1.S3M}
seconds=${2:-1}
if [ ! -f "$module" ]; then
  echo "No module at $module: run 'cmake --build build --target default-data' first, or name one." >&2
  exit 2
fi
./scripts/install-web-deps.sh build-web
./scripts/build-web-libopenmpt.sh build-web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

native=build-web/smoke-native
site=build-web/smoke
mkdir -p "$native" "$site"
common=(-O2 -std=c++20 -Wall -Wextra -Werror -Isrc web/smoke/smoke.cpp src/platform/crc32.cpp)
c++ "${common[@]}" $(pkg-config --cflags --libs libopenmpt) -o "$native/smoke"
em++ "${common[@]}" -Ibuild-web/libopenmpt/include build-web/libopenmpt/lib/libopenmpt.a \
  -fexceptions -sASYNCIFY -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web \
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_smoke_render,_smoke_sleep_loop \
  -sEXPORTED_RUNTIME_METHODS=ccall -o "$site/smoke.js"
cp web/smoke/index.html "$site/"
cp "$module" "$site/TUNDRA-1.S3M"

expected=$("$native/smoke" "$module" "$seconds" | sed -n 's/.*crc32 \([0-9a-f]\{8\}\).*/\1/p')
echo "native: crc32 $expected"

node web/tests/smoke.mjs --site "$site" --expect "$expected" --seconds "$seconds"
