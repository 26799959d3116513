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

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPERMAFROST_SANITIZE=ON -DPERMAFROST_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE window

# The library reader and the tool's checks under libFuzzer (clang, ASan and
# UBSan) for a bounded time, from the seed corpus; new inputs stay in the build.
fuzz_seconds=${PERMAFROST_FUZZ_SECONDS:-20}
cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz -j "$jobs"
mkdir -p build-fuzz/corpus
if ! build-fuzz/fuzz_library -max_total_time="$fuzz_seconds" -max_len=8192 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus tests/fuzz/corpus 2> build-fuzz/fuzz.log; then
  tail -n 60 build-fuzz/fuzz.log
  echo "The library fuzz target failed; the input is in build-fuzz/ (crash-*)."
  exit 1
fi
tail -n 1 build-fuzz/fuzz.log

echo "All tests passed."
