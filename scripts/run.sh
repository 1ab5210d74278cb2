#!/usr/bin/env bash
# Installs what is missing, builds, and starts Marrowfen.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARROWFEN_TESTS=OFF
cmake --build "$here/build"
exec "$here/build/src/app/shell/marrowfen" "$@"
