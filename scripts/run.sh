#!/usr/bin/env bash
# Installs what building and running need, builds the program alone (no tests, gallery or
# benchmarks) and starts it. Arguments go to the program (--help lists them).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" --run
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMARROWFEN_TESTS=OFF -DMARROWFEN_BENCH=OFF -DMARROWFEN_GALLERY=OFF
cmake --build "$here/build"
exec "$here/build/src/app/shell/marrowfen" "$@"
