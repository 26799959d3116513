#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: a
# normal build and one under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The web page: the site built with Emscripten, then tested in headless
# Chromium: the checking mode against the native capture, and the live page.
./scripts/build-web.sh
PERMAFROST_CAPTURE=build/tools/capture/permafrost-capture PERMAFROST_DATA=build/data \
  node --test web/tests/

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPERMAFROST_SANITIZE=ON -DPERMAFROST_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE window

# The library reader and the tool's checks, then the module path as the sound
# system takes it, under libFuzzer (clang, ASan and UBSan) for a bounded time
# each, from their seed corpora; new inputs stay in the build. An input that
# takes more than -timeout seconds is a finding too.
fuzz_seconds=${PERMAFROST_FUZZ_SECONDS:-20}
cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz -j "$jobs"
fuzz() {
  local target=$1 max_len=$2
  shift 2
  mkdir -p "build-fuzz/$target-corpus"
  if ! "build-fuzz/$target" -max_total_time="$fuzz_seconds" -timeout=10 -max_len="$max_len" \
    -artifact_prefix="build-fuzz/$target-" "build-fuzz/$target-corpus" "$@" 2> "build-fuzz/$target.log"; then
    tail -n 60 "build-fuzz/$target.log"
    echo "The fuzz target $target failed; the input is in build-fuzz/ ($target-crash-*, -timeout-*)."
    exit 1
  fi
  tail -n 1 "build-fuzz/$target.log"
}
fuzz fuzz_library 8192 tests/fuzz/corpus
fuzz fuzz_module 65536 build-fuzz/module-seeds

echo "All tests passed."
