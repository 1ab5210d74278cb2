#!/usr/bin/env bash
# Installs every package the build, the app and the tests need (Debian 12), when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libxcb1-dev qt6-declarative-dev qt6-tools-dev-tools libgl-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qttest qml6-module-qtqml qml6-module-qtqml-models
  fonts-dejavu-core fonts-material-design-icons-iconfont fonts-symbola shared-mime-info
  nlohmann-json3-dev libplist-dev libplist-utils
  libgtest-dev libgmock-dev
  dbus dbus-daemon dbus-x11 xvfb xauth
  dunst trayer xdotool imagemagick x11-utils desktop-file-utils
  at-spi2-core python3-pyatspi
  python3 libglib2.0-bin
  ncdu gdu
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
