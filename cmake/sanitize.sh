#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer (Debug, no benchmarks)
# into build-asan/ (BUILD_DIR chooses another folder) and runs them all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${BUILD_DIR:-$root/build-asan}"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARDEL_BENCH=OFF -DARDEL_TEST_TIMEOUT=900 \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" >/dev/null
cmake --build "$dir" -j "$(nproc)"
export LSAN_OPTIONS="suppressions=$root/cmake/lsan_suppressions.txt"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
