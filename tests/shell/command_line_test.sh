#!/usr/bin/env bash
# marrowfen --help and --version answer on the terminal and exit 0 with no display to reach:
# no X server, no Wayland socket, no session bus.
# Usage: command_line_test.sh MARROWFEN VERSION
set -euo pipefail
app=${1:?path to marrowfen}
version=${2:?the expected version}
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM "$app" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

for option in --version -v; do
  out=$(run "$option") || fail "$option exited with $?"
  [ "$out" = "Marrowfen $version" ] || fail "$option printed: $out"
done
for option in --help -h; do
  out=$(run "$option") || fail "$option exited with $?"
  grep -q '^Usage: .*marrowfen \[options\]$' <<<"$out" || fail "$option printed no usage line: $out"
  grep -q -- '--version' <<<"$out" || fail "$option does not list --version"
  grep -q 'free space' <<<"$out" || fail "$option does not say what the program does"
done
echo "--help and --version answer without a display"
