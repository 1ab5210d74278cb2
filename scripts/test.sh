#!/usr/bin/env bash
# What CI runs. Installs what is missing and checks the user texts for the other platform's
# words; builds everything with warnings as errors and runs every test headless, in Debug and
# again in RelWithDebInfo (what distributions build); installs that build stripped into a
# scratch prefix and validates its desktop file and AppStream metainfo; then builds the core
# alone under AddressSanitizer and UBSan and runs its tests. MARROWFEN_JOBS, when set, is the
# number of build and test jobs (default: every processor).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
jobs=${MARROWFEN_JOBS:-$(nproc)}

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
for type in Debug RelWithDebInfo; do
  dir="$here/build-test"
  [ "$type" = Debug ] || dir="$here/build-test-$type"
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DMARROWFEN_WERROR=ON
  cmake --build "$dir" -j "$jobs"
  # Each Qt test runs on a private D-Bus session of its own (see cmake/Warnings.cmake).
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  # A tiny run of the scan benchmark: our totals must equal find's, and every peer must run.
  "$dir/bench/scan_bench" --smoke --tree "$dir/bench-smoke-tree"
  # Two opens of the drawn Folders tab's 5,000-row folder: every row listed, few delegates made.
  "$dir/bench/folder_open" --smoke
  # A flat folder of 20,000 files decodes within three times a balanced tree's time per node.
  "$dir/bench/snapshot_decode" --smoke
  # The change journal's memory per watched folder over 30,000 folders.
  "$dir/bench/journal_memory" --smoke
done
# qmllint over the views: no new unknown property types, QtObject-typed reads or stray handlers.
"$here/scripts/lint-views.sh" "$here/build-test"

# The installed files as a package would ship them.
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$here/build-test-RelWithDebInfo" --prefix "$prefix" --strip >/dev/null
desktop-file-validate "$prefix"/share/applications/*.desktop
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/marrowfen" --version

cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARROWFEN_WERROR=ON \
  -DMARROWFEN_CORE_ONLY=ON -DMARROWFEN_SANITIZE=ON -DMARROWFEN_BENCH=OFF
cmake --build "$here/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"
