#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb, display chosen by the server) and a private
# session bus, and stops both afterwards. Usage: x_session.sh CMD [ARGS...]
set -euo pipefail
run=$(mktemp -d)
trap 'kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; rm -rf "$run"' EXIT
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$run/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do
  [ -s "$run/display" ] && break
  sleep 0.05
done
[ -s "$run/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$run/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
dbus-run-session -- "$@"
