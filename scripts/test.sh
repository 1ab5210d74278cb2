#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test
# headless; then builds the core alone under AddressSanitizer and UBSan and runs its tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
jobs=$(nproc)

export QT_QPA_PLATFORM=offscreen
cmake -S "$here" -B "$here/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARROWFEN_WERROR=ON
cmake --build "$here/build-test" -j "$jobs"
# Each Qt test runs on a private D-Bus session of its own (see cmake/Warnings.cmake).
ctest --test-dir "$here/build-test" --output-on-failure -j "$jobs"
# A tiny run of the scan benchmark: our totals must equal find's, and every peer must run.
"$here/build-test/bench/scan_bench" --smoke --tree "$here/build-test/bench-smoke-tree"
# Two opens of the drawn Folders tab's 5,000-row folder: every row listed, few delegates made.
"$here/build-test/bench/folder_open" --smoke

cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARROWFEN_WERROR=ON \
  -DMARROWFEN_CORE_ONLY=ON -DMARROWFEN_SANITIZE=ON -DMARROWFEN_BENCH=OFF
cmake --build "$here/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"
