#!/usr/bin/env bash
# The desktop program against a bare QML window on a private X stack (Xvfb, a session bus,
# trayer as the XEmbed tray), software renderer for both:
#   - start -> tray icon docked (marrowfen) against start -> window mapped (the bare window),
#     median of N starts, both seen by the same polling of the X server;
#   - resident memory with the panel shown once over a returning user's home (two stored scans),
#     against the bare window's, and both by mapping (smaps_breakdown.py: Qt libraries, fonts,
#     heaps, the program's code);
#   - CPU used while the panel is hidden, over IDLE seconds;
#   - the peers installed (filelight, qdirstat, baobab), each over the same home folder: resident
#     memory a few seconds after its window maps, as they start and with GL kept out, beside
#     the program's in the breakdown;
#   - panel_bench: show -> first frame (first and later) and memory over a /usr snapshot.
# Usage: bench/desktop/desktop_bench.sh BUILD_DIR [RUNS] [IDLE_SECONDS]
# BUILD_DIR holds marrowfen, bare_qml_window, panel_bench and seed_scans.
set -euo pipefail
build=$(cd "${1:?build folder, e.g. build-release}" && pwd)
runs=${2:-5}
idle=${3:-120}
work=$(mktemp -d)
trap 'kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
export BUILD=$build RUNS=$runs IDLE=$idle WORK=$work HERE=$(cd "$(dirname "$0")" && pwd)
unset WAYLAND_DISPLAY

# Not exec: the trap above must still stop the X server when the session ends.
dbus-run-session -- bash -euo pipefail -c '
# Whatever this session started (tray, notification server, the program) ends with it.
trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
app=$BUILD/src/app/shell/marrowfen
bare=$BUILD/bench/desktop/bare_qml_window
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk "{a[NR]=\$1} END {print a[int((NR+1)/2)]}"; }
rss_mib() { awk "/VmRSS/ {printf \"%.1f\", \$2/1024}" /proc/$1/status; }
cpu_ticks() { awk "{print \$14 + \$15}" /proc/$1/stat; }
fresh_home() {
  rm -rf "$WORK/home"; mkdir -p "$WORK/home/.config/Marrowfen"
  printf "{\"hasStarted\": true}\n" >"$WORK/home/.config/Marrowfen/settings.json"
}
# A returning user'"'"'s home, the same for every program measured: 8,000 small files in 40
# folders, large files (allocated, not written) in Videos, Downloads, a project'"'"'s build, the
# cache and the Trash, and two scans stored by the program'"'"'s own code: one of a day ago, one
# of now after a new video came. The panel then shows what grew, the largest files and the
# suggestions, as it does at a log-in.
returning_home() {
  fresh_home
  python3 - "$HOME" <<"PY"
import os, sys
home = sys.argv[1]
for d in range(40):
    folder = os.path.join(home, "Documents", "folder %02d" % d)
    os.makedirs(folder)
    for f in range(200):
        with open(os.path.join(folder, "note %03d.txt" % f), "w") as out:
            out.write("a note\n" * (f % 7 + 1))
PY
  mkdir -p "$HOME/Videos" "$HOME/Downloads" "$HOME/Projects/app/build" "$HOME/.cache/thumbnails" \
    "$HOME/.local/share/Trash/files" "$HOME/.local/share/Trash/info"
  fallocate -l 600M "$HOME/Videos/holiday.mkv"
  fallocate -l 400M "$HOME/Downloads/installer.iso"
  fallocate -l 120M "$HOME/Projects/app/build/output.bin"
  fallocate -l 600M "$HOME/.cache/thumbnails/large.cache"
  fallocate -l 700M "$HOME/.local/share/Trash/files/old.zip"
  printf "[Trash Info]\nPath=%s/old.zip\nDeletionDate=2026-12-01T10:00:00\n" "$HOME" \
    >"$HOME/.local/share/Trash/info/old.zip.trashinfo"
  "$BUILD/bench/desktop/seed_scans" --tree "$HOME" --days-ago 1
  fallocate -l 300M "$HOME/Videos/new.mkv"
  "$BUILD/bench/desktop/seed_scans" --tree "$HOME"
}
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export XDG_CACHE_HOME=$WORK/home/.cache
icon() {
  for w in $(xdotool search --onlyvisible --class marrowfen 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -le 64 ] || continue
    xwininfo -id "$w" -children | grep "Parent window id" | grep -vq "root window" && { echo "$w"; return 0; }
  done
  return 1
}
panel() {
  for w in $(xdotool search --onlyvisible --name "^Marrowfen$" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 460 ] && { echo "$w"; return 0; }
  done
  return 1
}

trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
sleep 1

: >"$WORK/tray.ms"; : >"$WORK/bare.ms"
for run in $(seq "$RUNS"); do
  fresh_home
  t0=$(now_ms); "$app" >/dev/null 2>&1 & pid=$!
  until icon >/dev/null; do sleep 0.002; done
  echo $(( $(now_ms) - t0 )) >>"$WORK/tray.ms"
  kill -TERM $pid; wait $pid || true

  t0=$(now_ms); "$bare" >/dev/null 2>&1 & pid=$!
  until xdotool search --onlyvisible --name "^bare$" >/dev/null 2>&1; do sleep 0.002; done
  echo $(( $(now_ms) - t0 )) >>"$WORK/bare.ms"
  sleep 1
  bare_rss=$(rss_mib $pid)
  # The bare window of the last run stays up for the side-by-side breakdown below.
  if [ "$run" -lt "$RUNS" ]; then kill -TERM $pid; wait $pid || true; else bare_pid=$pid; fi
done

# The peers that are installed, each over the home folder (a handful of files): first as they
# start by default (they load the GL driver, Mesa here), kept up for the breakdown; then with
# GL kept out (GTK drawing with cairo, Qt with no GL integration), as the program runs.
peer_rss() {
  "$@" "$HOME" >/dev/null 2>&1 & ppid=$!
  for _ in $(seq 300); do xdotool search --onlyvisible --pid $ppid >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 3
  rss=$(rss_mib $ppid)
}
returning_home
: >"$WORK/peers"
for peer in filelight qdirstat baobab; do
  command -v $peer >/dev/null || continue
  peer_rss env GSK_RENDERER=cairo GDK_DEBUG=gl-disable QT_XCB_GL_INTEGRATION=none $peer
  kill -TERM $ppid; wait $ppid 2>/dev/null || true
  nogl=$rss
  peer_rss $peer
  echo "$peer $ppid $rss $nogl" >>"$WORK/peers"
done

# Memory with the panel shown once over the two scans, then CPU while it stays hidden.
returning_home
"$app" >/dev/null 2>&1 & pid=$!
until icon >/dev/null; do sleep 0.01; done
eval "$(xdotool getwindowgeometry --shell "$(icon)")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
until panel >/dev/null; do sleep 0.01; done
sleep 1
shown_rss=$(rss_mib $pid)
python3 "$HERE/smaps_breakdown.py" marrowfen=$pid "bare QML window=$bare_pid" \
  $(awk "{print \$1 \"=\" \$2}" "$WORK/peers") >"$WORK/breakdown.md"
kill -TERM $bare_pid; wait $bare_pid || true
while read -r _ ppid _ _; do kill -TERM $ppid 2>/dev/null || true; wait $ppid 2>/dev/null || true; done <"$WORK/peers"
xdotool key Escape
sleep 2
before=$(cpu_ticks $pid)
sleep "$IDLE"
after=$(cpu_ticks $pid)
kill -TERM $pid; wait $pid || true

echo "| what | marrowfen | bare QML window |"
echo "|---|---|---|"
echo "| start -> tray icon / window, median of $RUNS (ms) | $(median <"$WORK/tray.ms") | $(median <"$WORK/bare.ms") |"
echo "| resident memory, panel shown once (MiB) | $shown_rss | $bare_rss |"
echo "| CPU with the panel hidden, ${IDLE} s (s) | $(awk "BEGIN {printf \"%.2f\", ($after - $before) / $(getconf CLK_TCK)}") | - |"
if [ -s "$WORK/peers" ]; then
  echo
  echo "| peer, over the home folder | resident memory (MiB) | without GL (MiB) |"
  echo "|---|---|---|"
  while read -r name _ rss nogl; do echo "| $name | $rss | $nogl |"; done <"$WORK/peers"
fi
echo
echo "Resident memory by mapping (MiB), panel shown once / the bare window:"
echo
cat "$WORK/breakdown.md"
echo
"$BUILD/bench/desktop/panel_bench"
'
