#!/usr/bin/env bash
# Builds the web site into build-web/site/: index.html, its script, the
# WebAssembly program with the default data packed, and the licences. Needs a
# native build in build/ (its generated headers and its data); makes it when
# it is missing. Usage: scripts/build-web.sh [site folder, default build-web/site]
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(mkdir -p "${1:-build-web/site}" && cd "${1:-build-web/site}" && pwd)
jobs=${PERMAFROST_JOBS:-8}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # emcc's own JS modules, whichever node runs it

if [ ! -d build/generated ] || [ ! -f build/data/DEMO.LIB ]; then
  ./scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs"
  cmake --build build --target default-data
fi
./scripts/install-web-deps.sh build-web
./scripts/build-web-libopenmpt.sh build-web

mkdir -p build-web/cmake
if ! emcmake cmake -S web -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPERMAFROST_NATIVE_BUILD="$PWD/build" -DPERMAFROST_LIBOPENMPT="$PWD/build-web/libopenmpt" \
  -DPERMAFROST_SITE="$site" > build-web/cmake/configure.log 2>&1; then
  cat build-web/cmake/configure.log >&2
  exit 1
fi
cmake --build build-web/cmake -j "$jobs"
echo "The site is in $site"
