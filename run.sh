#!/usr/bin/env bash
# Installs what is missing, builds, makes the default data and starts the show
# in a window, from the folder that holds the data.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p build/data
if [ -x build/tools/content/permafrost-content ]; then
  cmake --build build --target default-data
fi
cd build/data
exec ../permafrost
