#!/usr/bin/env bash
# Installs what is missing, builds the show and its default data (nothing
# else), and starts it in a window on that data. Options go to the show:
# ./run.sh --no-sound, ./run.sh --fullscreen, ./run.sh --help.
set -euo pipefail
cd "$(dirname "$0")"
# --web [--port N] [--no-serve]: the show as a web page in build-web/site/, served on 127.0.0.1.
if [ "${1:-}" = "--web" ]; then
  shift
  exec ./scripts/run-web.sh "$@"
fi
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target permafrost default-data
exec build/permafrost --data build/data "$@"
