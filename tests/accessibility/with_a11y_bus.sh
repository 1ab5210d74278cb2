#!/usr/bin/env bash
# Runs a command with the session's accessibility bus started (at-spi2-core's launcher, by bus
# activation) and Qt's bridge told to join it, as when a screen reader runs.
# Usage: with_a11y_bus.sh CMD [ARGS...]
set -euo pipefail
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$@"
