#!/usr/bin/env bash
# Installs what is missing, builds, makes the default data and starts the show
# in a window, from the folder that holds the data; with --web, builds the web
# page and serves it.
set -euo pipefail
cd "$(dirname "$0")"
# --web [--port N] [--no-serve]: the show as a web page in build-web/site/, served on 127.0.0.1.
if [ "${1:-}" = "--web" ]; then
  shift
  exec ./scripts/run-web.sh "$@"
fi
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p build/data
if [ -x build/tools/content/permafrost-content ]; then
  cmake --build build --target default-data
fi
cd build/data
exec ../permafrost
