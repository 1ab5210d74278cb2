#!/usr/bin/env bash
# Installs the packages Marrowfen needs on Debian 12, when missing: with --run only what
# building and running the program take, else also everything the tests and benchmarks use.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libxcb1-dev qt6-declarative-dev libgl-dev
  qml6-module-qtquick qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qtqml qml6-module-qtqml-models
  fonts-dejavu-core fonts-material-design-icons-iconfont fonts-symbola shared-mime-info
  nlohmann-json3-dev libplist-dev libfontconfig-dev dbus
)
if [ "${1:-}" != --run ]; then
  packages+=(
    git qt6-tools-dev-tools qml6-module-qttest qml6-module-qtquick-controls libplist-utils
    libgtest-dev libgmock-dev
    dbus-daemon dbus-x11 xvfb xauth
    dunst trayer xcompmgr xdotool imagemagick x11-utils desktop-file-utils appstream xfce4-panel
    at-spi2-core python3-pyatspi
    python3 libglib2.0-bin
    ncdu gdu
  )
fi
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
