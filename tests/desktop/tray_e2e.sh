#!/usr/bin/env bash
# The tray program end to end on a real X desktop stack: Xvfb, a private session bus, dunst (a
# notification server) and trayer (an XEmbed tray). Checks that the icon docks, a click opens
# the panel under it, Escape hides it, a second launch exits 0 and shows it, the menu's Quit ends it, and that the
# low-space notification's default action shows it, all in the dark appearance, where no frame
# of the panel from the first one mapped is white, nor any of its corners; over AT-SPI the
# panel's showing tree has named rows and no unnamed control. Then, on a 1024 x 600
# screen with the text at 1.5x, the panel and the main window lie wholly on the screen.
# Screenshots of each step go to OUT.
# With "late", the tray starts after the program, as at a log-in where the panel comes up last:
# the window shows in its place after three seconds, the icon docks once the tray is up, and
# the window hides again.
# Usage: tray_e2e.sh MARROWFEN OUT [late]
set -euo pipefail
app=${1:?path to marrowfen}
out=${2:?folder for screenshots}
export LATE_TRAY=${3:-}
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)
trap 'kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/own_home.sh" "$work"
# A returning user (nothing opens by itself) whose warning threshold lies far above the free
# space, so the almost-full notification goes out at start.
printf '{"hasStarted": true, "warningThresholdGB": 1000000000}\n' >"$XDG_CONFIG_HOME/Marrowfen/settings.json"
# Two large downloads the first scan finds: the rows a screen reader reads.
mkdir -p "$HOME/Downloads"
fallocate -l 40M "$HOME/Downloads/installer.iso"
fallocate -l 30M "$HOME/Downloads/recording.mkv"

Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb APP=$app OUT=$out WORK=$work
export HERE=$(cd "$(dirname "$0")" && pwd) QUENBY_APPEARANCE=dark
unset WAYLAND_DISPLAY

# Not exec: the trap above must still stop the X server when the session ends.
dbus-run-session -- bash -euo pipefail -c '
# Whatever this session started (tray, notification server, the program) ends with it.
trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
fail() { echo "FAIL: $*" >&2; import -window root "$OUT/failure.png" 2>/dev/null || true; cp "$WORK"/*.log "$OUT"/ 2>/dev/null || true; exit 1; }
shot() { import -window root "$OUT/$1.png"; }
# Waits up to 15 s for a command to succeed.
until_ok() { for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }

start_tray() {
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
  until_ok xdotool search --class trayer || fail "trayer did not start"
}
# The main window: a visible top-level window named Marrowfen with a 460-pixel-wide content,
# an ordinary window (the panel is a utility one).
main_window() {
  for w in $(xdotool search --onlyvisible --name "^Marrowfen$" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_NORMAL || continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 460 ] && { echo "$w"; return 0; }
  done
  return 1
}

dunst -conf /dev/null >"$WORK/dunst.log" 2>&1 &
[ -n "$LATE_TRAY" ] || start_tray

# The accessibility bus, as a screen reader starts it: the bridge in the program joins it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# What the program asks of the notification server, as the bus carries it.
dbus-monitor "interface=org.freedesktop.Notifications,member=Notify" >"$WORK/notify.log" 2>&1 &
sleep 0.2
"$APP" >"$WORK/first.log" 2>&1 &
app=$!

if [ -n "$LATE_TRAY" ]; then
  # No tray for three seconds: the window takes its place. Then the tray comes up.
  until_ok main_window || fail "no window showed in place of the missing tray"
  sleep 0.5
  shot 00-window-without-tray
  start_tray
fi

# The icon docks: our small window, mapped inside the tray (its parent is not the root).
icon() {
  for w in $(xdotool search --onlyvisible --class marrowfen 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ] || continue
    xwininfo -id "$w" -children | grep "Parent window id" | grep -vq "root window" && { echo "$w"; return 0; }
  done
  return 1
}
until_ok icon || fail "the icon did not dock"
id=$(icon)
eval "$(xdotool getwindowgeometry --shell "$id")"
icon_x=$X icon_y=$Y icon_w=$WIDTH icon_h=$HEIGHT
echo "icon at ${icon_x},${icon_y} ${icon_w}x${icon_h}"
shot 01-icon-docked
if [ -n "$LATE_TRAY" ]; then
  no_window() { ! main_window; }
  until_ok no_window || fail "the window did not hide once the icon was up"
fi

# A right click opens the menu (made on that first click): a small window of ours under the
# pointer, which Escape closes again.
menu() {
  for w in $(xdotool search --onlyvisible --class marrowfen 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 64 ] && [ "$WIDTH" -lt 400 ] && [ "$HEIGHT" -lt 300 ] && { echo "$w"; return 0; }
  done
  return 1
}
no_menu() { ! menu; }
xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
until_ok menu || fail "a right click on the icon did not open its menu"
sleep 0.3
shot 01-icon-menu
xdotool key Escape
until_ok no_menu || fail "Escape did not close the menu"

# The panel: the visible top-level window of 460 x 700 named Marrowfen.
panel() {
  for w in $(xdotool search --onlyvisible --name "^Marrowfen$" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 460 ] && [ "$HEIGHT" = 700 ] && { echo "$w"; return 0; }
  done
  return 1
}
no_panel() { ! panel; }

# Every grab of the panel from the moment it is mapped: none mostly white, no corner white.
watch_frames() {
  python3 "$HERE/panel_frames.py" 0.6 "$WORK/frames-$1.txt" &
  sampler=$!
  sleep 0.2
}
judge_frames() {
  wait "$sampler"
  local frames=$WORK/frames-$1.txt
  ! grep -q "never mapped" "$frames" || fail "$1: the panel was never mapped"
  echo "$1: $(wc -l <"$frames") grabs of the panel in its first 0.6 s"
  awk "\$2 > 0.5 { print \"white frame at \" \$1 \" ms\"; bad = 1 } \$3 > 0 { print \"white corner at \" \$1 \" ms\"; bad = 1 } END { exit bad }" \
    "$frames" || fail "$1: the panel showed white"
}

watch_frames click
xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 1
judge_frames click
until_ok panel || fail "a click on the icon did not open the panel"
eval "$(xdotool getwindowgeometry --shell "$(panel)")"
echo "panel at ${X},${Y}"
[ "$Y" -eq $((icon_y + icon_h + 6)) ] || fail "the panel is not 6 px under the icon (y=$Y)"
[ "$X" -ge 8 ] && [ $((X + 460)) -le $((1280 - 8)) ] || fail "the panel is not inside the screen (x=$X)"
sleep 0.3
shot 02-panel-under-icon

xdotool key Escape
until_ok no_panel || fail "Escape did not hide the panel"
shot 03-escape-hid-panel

# A second launch hands over, exits 0, and the first shows its panel.
sleep 0.3
watch_frames reopen
timeout 20 "$APP" >"$WORK/second.log" 2>&1 || fail "the second launch exited with $? ($(cat "$WORK/second.log"))"
judge_frames reopen
until_ok panel || fail "the second launch did not show the panel"
kill -0 "$app" || fail "the first copy is gone"
sleep 0.3
shot 04-second-launch-shows-panel
xdotool key Escape
until_ok no_panel || fail "Escape did not hide the panel again"

# The almost-full warning is on screen, and its default action shows the panel.
until_ok test "$(dunstctl count displayed)" -ge 1 || fail "no notification is on screen"
grep -q "string \"Your disk is almost full\"" "$WORK/notify.log" || fail "no almost-full warning was posted"
grep -q "string \"default\"" "$WORK/notify.log" || fail "the warning has no default action"
grep -A1 "string \"urgency\"" "$WORK/notify.log" | grep -q "byte 2" || fail "the warning is not critical"
grep -q "string \"app.marrowfen.Marrowfen\"" "$WORK/notify.log" || fail "the warning names no icon"
shot 05-notification
sleep 0.3
dunstctl action 0
until_ok panel || fail "the notification default action did not show the panel"
sleep 0.3
shot 06-notification-shows-panel

# What a screen reader finds over AT-SPI: the showing tree has named rows and no unnamed
# control, on the Overview (no rows over this home) and on Large files, reached by keys from
# the first control.
atspi() { /usr/bin/python3 "$HERE/atspi_tree.py" "$@"; }
until_ok atspi 0 "$OUT/atspi-overview.txt" || fail "AT-SPI, Overview: $(atspi 0 "$OUT/atspi-overview.txt")"
xdotool key Tab Right Right
until_ok atspi 2 "$OUT/atspi-large-files.txt" || fail "AT-SPI, Large files: $(atspi 2 "$OUT/atspi-large-files.txt")"
grep -q "installer.iso, 41.9 MB" "$OUT/atspi-large-files.txt" || fail "no row reads its name and size"
echo "AT-SPI: $(atspi 2 "$OUT/atspi-large-files.txt")"
shot 06a-large-files-by-keys

# The menu'"'"'s last entry, "Quit Marrowfen", ends the program with 0 (the later runs end theirs
# with SIGTERM).
xdotool mousemove $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 3
until_ok menu || fail "a right click on the icon did not open its menu"
m=$(menu)
eval "$(xdotool getwindowgeometry --shell "$m")"
sleep 0.3
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 12)) click 1
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Quit Marrowfen did not end the program"
wait "$app" || fail "Quit Marrowfen did not end the program cleanly ($?)"
echo "the menu'"'"'s Quit ended the program"
echo "desktop end to end: all steps passed; screenshots in $OUT"
'

[ -z "$LATE_TRAY" ] || exit 0

# A 1024 x 600 screen with the text at 1.5x (683 x 400 logical pixels): a new user's panel opens
# by itself and lies wholly on the screen; so does the window where it was left low on the screen.
# Its almost-full warning goes with the program.
kill "$xpid" 2>/dev/null || true
wait "$xpid" 2>/dev/null || true
rm -f "$work/display"
Xvfb -displayfd 5 -screen 0 1024x600x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" QT_FONT_DPI=144
rm -rf "$HOME"
mkdir -p "$XDG_CONFIG_HOME/Marrowfen"
dbus-run-session -- bash -euo pipefail -c '
trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
fail() { echo "FAIL: $*" >&2; import -window root "$OUT/failure.png" 2>/dev/null || true; cp "$WORK"/*.log "$OUT"/ 2>/dev/null || true; exit 1; }
shot() { import -window root "$OUT/$1.png"; }
until_ok() { for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
# The panel or the window: the visible top-level window named Marrowfen larger than the icon.
surface() {
  for w in $(xdotool search --onlyvisible --name "^Marrowfen$" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 64 ] && { echo "$w"; return 0; }
  done
  return 1
}
on_screen() {
  local w
  w=$(surface) || fail "the $1 went away"
  eval "$(xdotool getwindowgeometry --shell "$w")"
  echo "$1 at ${X},${Y} ${WIDTH}x${HEIGHT}"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 600 ] ||
    fail "the $1 does not lie wholly on the 1024 x 600 screen"
}

trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
until_ok xdotool search --class trayer || fail "trayer did not start"
"$APP" >"$WORK/small.log" 2>&1 &
app=$!
until_ok surface || fail "a new user saw no panel on the small screen"
sleep 0.3
on_screen panel
shot 07-small-screen-panel
kill -TERM "$app"
wait "$app" || fail "SIGTERM did not end the program cleanly ($?)"

printf "{\"hasStarted\": true, \"presence\": \"dock\", \"MarrowfenMainWindow\": [\"100\", \"120\"], \"warningThresholdGB\": 1000000000}\n" \
  >"$XDG_CONFIG_HOME/Marrowfen/settings.json"
dunst -conf /dev/null >"$WORK/small-dunst.log" 2>&1 &
dbus-monitor "interface=org.freedesktop.Notifications" >"$WORK/small-notify.log" 2>&1 &
sleep 0.2
"$APP" >"$WORK/small-window.log" 2>&1 &
app=$!
until_ok surface || fail "no window showed on the small screen"
sleep 0.3
on_screen window
shot 08-small-screen-window
until_ok test "$(dunstctl count displayed)" -ge 1 || fail "no warning is on screen"
kill -TERM "$app"
wait "$app" || fail "SIGTERM did not end the program cleanly ($?)"
until_ok test "$(dunstctl count displayed)" -eq 0 || fail "the warning stayed on screen after the program quit"
grep -q "member=CloseNotification" "$WORK/small-notify.log" || fail "no CloseNotification at quitting"
echo "quitting withdrew the warning"
echo "small screen: the panel and the window lie on the screen"
'

# Under a compositor (xcompmgr) the panel is an ARGB window, transparent round its rounded page:
# again no frame white from the first mapped one, no corner white.
command -v xcompmgr >/dev/null || { echo "no xcompmgr: the composited run is left out"; exit 0; }
kill "$xpid" 2>/dev/null || true
wait "$xpid" 2>/dev/null || true
rm -f "$work/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_FONT_DPI
printf "{\"hasStarted\": true}\n" >"$XDG_CONFIG_HOME/Marrowfen/settings.json"
dbus-run-session -- bash -euo pipefail -c '
trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
fail() { echo "FAIL: $*" >&2; import -window root "$OUT/failure.png" 2>/dev/null || true; cp "$WORK"/*.log "$OUT"/ 2>/dev/null || true; exit 1; }
until_ok() { for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
xcompmgr -n >/dev/null 2>&1 &
trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
until_ok xdotool search --class trayer || fail "trayer did not start"
"$APP" >"$WORK/composited.log" 2>&1 &
app=$!
icon() {
  for w in $(xdotool search --onlyvisible --class marrowfen 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ] && { echo "$w"; return 0; }
  done
  return 1
}
until_ok icon || fail "the icon did not dock under the compositor"
eval "$(xdotool getwindowgeometry --shell "$(icon)")"
python3 "$HERE/panel_frames.py" 0.6 "$WORK/frames-composited.txt" &
sampler=$!
sleep 0.2
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wait "$sampler"
! grep -q "never mapped" "$WORK/frames-composited.txt" || fail "composited: the panel was never mapped"
awk "\$2 > 0.5 || \$3 > 0 { bad = 1 } END { exit bad }" "$WORK/frames-composited.txt" || fail "composited: the panel showed white"
panel=$(xdotool search --onlyvisible --name "^Marrowfen$" | while read -r w; do
  eval "$(xdotool getwindowgeometry --shell "$w")"; [ "$WIDTH" = 460 ] && echo "$w"; done | head -n1)
xwininfo -id "$panel" | grep -q "Depth: 32" || fail "composited: the panel has no alpha channel"
sleep 0.3
import -window root "$OUT/09-composited-panel.png"
kill -TERM "$app"
wait "$app" || fail "SIGTERM did not end the program cleanly ($?)"
echo "composited: $(wc -l <"$WORK/frames-composited.txt") grabs, none white; the panel is an ARGB window"
'
