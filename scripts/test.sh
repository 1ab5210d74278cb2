#!/usr/bin/env bash
# Installs what is missing, checks the user texts for the other platform's words, builds
# everything with warnings as errors and runs every test headless; then builds the core alone under AddressSanitizer and UBSan and runs its tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
jobs=$(nproc)

# User texts and the catalogues' places are string literals in the sources: none may name a
# thing a Linux desktop lacks.
# Comment lines are skipped; the stored preference values ("menuBar", "dock") do not match.
foreign='menu bar|Menu bar|\bDock\b|Finder|macOS|\bMac\b|Macintosh|Full Disk Access|System Settings|System Preferences|Xcode|\biOS\b|[Ss]imulators?\b|OrbStack|Spotlight|Time Machine|Launchpad|iCloud|Keychain|App Store|Applications folder|Library/'
if grep -rnP --include='*.qml' --include='*.cpp' --include='*.h' --include='*.js' \
    "\"[^\"\\n]*(?:$foreign)[^\"\\n]*\"" "$here/src" \
    | grep -vP '^[^:]+:\d+:\s*(//|\*)'; then
  echo "User texts above name things of another platform; use the Linux desktop's words." >&2
  exit 1
fi

export QT_QPA_PLATFORM=offscreen
cmake -S "$here" -B "$here/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARROWFEN_WERROR=ON
cmake --build "$here/build-test" -j "$jobs"
# Each Qt test runs on a private D-Bus session of its own (see cmake/Warnings.cmake).
ctest --test-dir "$here/build-test" --output-on-failure -j "$jobs"
# A tiny run of the scan benchmark: our totals must equal find's, and every peer must run.
"$here/build-test/bench/scan_bench" --smoke --tree "$here/build-test/bench-smoke-tree"
# Two opens of the drawn Folders tab's 5,000-row folder: every row listed, few delegates made.
"$here/build-test/bench/folder_open" --smoke
# A flat folder of 20,000 files decodes within three times a balanced tree's time per node.
"$here/build-test/bench/snapshot_decode" --smoke
# The change journal's memory per watched folder over 30,000 folders.
"$here/build-test/bench/journal_memory" --smoke

cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARROWFEN_WERROR=ON \
  -DMARROWFEN_CORE_ONLY=ON -DMARROWFEN_SANITIZE=ON -DMARROWFEN_BENCH=OFF
cmake --build "$here/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"
