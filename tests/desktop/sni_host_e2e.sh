#!/usr/bin/env bash
# The tray program on a real StatusNotifierItem host, XFCE's panel with its status tray, that
# comes up after the program as at a log-in: meanwhile the window shows in the icon's place;
# once the host is up the item registers with its watcher and the window hides; with the host
# restarted the item registers again; a click on the icon the host draws opens the panel, and
# a right click shows the host's copy of the item's menu. Screenshots go to OUT.
# Usage: sni_host_e2e.sh MARROWFEN OUT
set -euo pipefail
app=${1:?path to marrowfen}
out=${2:?folder for screenshots}
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The home is set before the bus starts: the panel's settings daemon is started by the bus and
# reads the bus's environment. A returning user, warned only below 1 GB free, so the icon has
# its resting ink.
source "$(dirname "$0")/own_home.sh" "$work"
mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
printf '{"hasStarted": true, "warningThresholdGB": 1}\n' >"$XDG_CONFIG_HOME/Marrowfen/settings.json"
# One panel along the top holding only the status tray, at its trailing end.
cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="28"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="systray"/>
  </property>
</channel>
XML
export APP=$app OUT=$out WORK=$work

exec "$(dirname "$0")/x_session.sh" bash -euo pipefail -c '
trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
fail() { echo "FAIL: $*" >&2; import -window root "$OUT/failure.png" 2>/dev/null || true; cp "$WORK"/*.log "$OUT"/ 2>/dev/null || true; exit 1; }
shot() { import -window root "$OUT/$1.png"; }
until_ok() { for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }
# The items the watcher holds, as it answers on the bus.
items() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems \
    2>/dev/null | grep -o "StatusNotifierItem-[0-9]*-[0-9]*/StatusNotifierItem" || true
}
registered() { [ -n "$(items)" ]; }
window_shown() { xdotool search --onlyvisible --name "^Marrowfen$" >/dev/null 2>&1; }
panel_shown() {
  for w in $(xdotool search --onlyvisible --name "^Marrowfen$" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 460 ] && [ "$Y" -lt 100 ] && return 0
  done
  return 1
}
# Where the host draws the icon: the pixels of its resting ink in the panel strip (the
# figure or the logo, antialiased at the edges), their middle.
icon_at() {
  import -window root -crop 1280x28+0+0 "$WORK/strip.png"
  convert "$WORK/strip.png" -fill black -fuzz 6% +opaque "#6F6A63" -trim info:- \
    | awk "{split(\$4, o, \"+\"); split(\$3, s, \"x\"); print o[2] + int(s[1] / 2), o[3] + int(s[2] / 2)}"
}

QT_QUICK_BACKEND=software "$APP" >"$WORK/app.log" 2>&1 &
# No host yet: the window in the icon'"'"'s place, after three seconds.
until_ok window_shown || fail "no window while no tray is up"
registered && fail "an item registered with no watcher on the bus"
shot 1-no-host

xfce4-panel >"$WORK/panel.log" 2>&1 &
panel=$!
until_ok registered || fail "the item did not register with the host that came up"
until_ok bash -c "! xdotool search --onlyvisible --name \"^Marrowfen\$\" >/dev/null 2>&1" \
  || fail "the window stayed up with the icon shown"
sleep 1
shot 2-host-up

kill $panel; wait $panel 2>/dev/null || true
until_ok bash -c "[ -z \"\$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep true)\" ]" \
  || fail "the watcher outlived its host"
xfce4-panel >"$WORK/panel2.log" 2>&1 &
until_ok registered || fail "the item did not register again with the restarted host"
sleep 1
shot 3-host-back

read -r x y < <(icon_at)
[ -n "${x:-}" ] || fail "no icon in the panel strip"
xdotool mousemove "$x" "$y" click 1
until_ok panel_shown || fail "a click on the icon did not open the panel"
shot 4-panel
xdotool key Escape
until_ok bash -c "! xdotool search --onlyvisible --name \"^Marrowfen\$\" >/dev/null 2>&1" || fail "Escape left the panel up"

xdotool mousemove "$x" "$y" click 3
sleep 1
shot 5-menu
echo "ok: registered late and again after a restart, the window hid, a click at $x,$y opened the panel"
'
