#!/usr/bin/env bash
# Installs, on Debian 12, whatever of the build and test tools is missing.
# Usage: tools/deps.sh play|test
set -euo pipefail

play_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-x11-dev
  fonts-liberation qt6-translations-l10n qt6-wayland
)
test_packages=(
  "${play_packages[@]}"
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  mingw-w64 wine64 nsis unzip
  xvfb xauth x11-utils x11-xkb-utils xdotool openbox imagemagick qt6-gtk-platformtheme
  sway grim libwayland-dev jq
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng alsa-utils libasound2-plugins
  desktop-file-utils appstream dpkg-dev file
  debootstrap locales
)

case "${1:-}" in
  play) wanted=("${play_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run under a Russian locale too (tools/test.sh).
if [ "$1" = test ] && ! locale -a | grep -qx 'ru_RU\.utf8'; then
  echo "Generating the locale ru_RU.UTF-8"
  "${sudo[@]}" sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
fi
