#!/usr/bin/env bash
# Runs the whole show headless natively and in WebAssembly (headless Chromium)
# and compares what both print: the capture log's lines and the sound track's
# checksum. Usage: scripts/web-show-log.sh [DATA-FOLDER, default build/data]
# (a native build in build/ must exist: it provides the generated headers).
set -euo pipefail
cd "$(dirname "$0")/.."
data=$(cd "${1:-build/data}" && pwd)
[ -f "$data/DEMO.LIB" ] || { echo "No DEMO.LIB in $data" >&2; exit 2; }
[ -d build/generated ] || { echo "Configure and build the native build in build/ first" >&2; exit 2; }
./scripts/install-web-deps.sh build-web
./scripts/build-web-libopenmpt.sh build-web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

out=build-web/show
mkdir -p "$out"
mapfile -t core < <(ls src/*/*.cpp | grep -v -e '/window[^/]*\.cpp$' -e '^src/driver/main\.cpp$')
flags=(-O2 -std=c++20 -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math -Isrc -Ibuild/generated)
c++ "${flags[@]}" web/smoke/show_log.cpp "${core[@]}" $(pkg-config --cflags --libs libopenmpt sdl2) \
  -o "$out/show-native"
em++ "${flags[@]}" -fexceptions -Ibuild-web/libopenmpt/include web/smoke/show_log.cpp \
  web/smoke/sdl_audio_stubs.cpp "${core[@]}" build-web/libopenmpt/lib/libopenmpt.a \
  -sASYNCIFY -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web -sEXIT_RUNTIME=1 \
  --preload-file "$data@/data" -o "$out/show.js"
cp web/smoke/show.html "$out/"

"$out/show-native" "$data" > "$out/native.log" 2> "$out/native.txt"
node web/tests/show_log.mjs --site "$out" --out "$out/web.log" > "$out/web.txt"
cat "$out/native.txt" "$out/web.txt"
cmp "$out/native.log" "$out/web.log" && cmp "$out/native.txt" "$out/web.txt"
echo "The show's log ($(wc -l < "$out/web.log") lines) and sound track are the same natively and in WebAssembly."
