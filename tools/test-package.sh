#!/usr/bin/env bash
# Builds the release preset, validates the desktop entry and the AppStream
# metadata, makes the Debian package, installs it with apt into a throwaway
# Debian root (never into this machine), starts the installed game from
# there on a private Xvfb and checks that it found its language file.
# The bare root (debootstrap --variant=minbase of this machine's suite) and
# the downloaded packages are cached in ~/.cache/kvadron/ between runs; each
# run installs into an overlay over the bare root, thrown away at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != --built ]; then
  tools/deps.sh test
  cmake --preset release >/dev/null
  cmake --build --preset release >/dev/null
  rm -rf build/release/packages
  (cd build/release && cpack -G DEB >/dev/null)
  # debootstrap, the mounts and chroot need root: the build is this user's,
  # the rest runs as root.
  [ "$(id -u)" -eq 0 ] || exec sudo "$0" --built
fi

. tools/e2e/lib.sh
. tools/e2e/debian_root.sh
trap 'e2e_cleanup; release_debian_root' EXIT

app_id=io.github.norvane.kvadron
echo "test-package: the desktop entry and the metadata"
check "desktop-file-validate accepts the desktop entry" quietly desktop-file-validate "resources/$app_id.desktop"
check "appstreamcli accepts the metainfo" quietly appstreamcli validate --no-net --pedantic "resources/$app_id.metainfo.xml"

echo "test-package: the Debian package"
deb=$(ls build/release/packages/kvadron_*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
check "package kvadron, version $(sed -n 's/^project(kvadron VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
  eval '[ "$(field Package)" = kvadron ] && [ "$(field Version)" = "$(sed -n "s/^project(kvadron VERSION \([0-9.]*\).*/\1/p" CMakeLists.txt)" ]'
for dep in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation; do
  check "it depends on $dep" eval 'field Depends | tr "," "\n" | grep -q "^ *$dep\( \|$\)"'
done
check "it recommends qt6-wayland, Qt's Wayland plugin" eval 'field Recommends | tr "," "\n" | grep -q "^ *qt6-wayland\( \|$\)"'
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/kvadron ./usr/share/kvadron/languages.ini ./usr/share/doc/kvadron/copyright \
            ./usr/share/icons/hicolor/scalable/apps/kvadron.svg \
            ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/kvadron.png \
            ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml; do
  check "it holds $path" grep -qxF "$path" <<<"$contents"
done

echo "test-package: installed into a throwaway Debian root"
prepare_debian_root
cp "$deb" "$debian_root/tmp/"
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$e2e_tmp/apt.log" 2>&1 \
  || { cat "$e2e_tmp/apt.log"; fail "apt installs the package"; }
check "apt installed it" eval 'in_root dpkg-query -W -f="\${db:Status-Abbrev}" kvadron | grep -q "^ii"'
check "the installed desktop entry is valid" quietly desktop-file-validate "$debian_root/usr/share/applications/$app_id.desktop"
check "the installed metainfo is valid" quietly appstreamcli validate --no-net "$debian_root/usr/share/metainfo/$app_id.metainfo.xml"

start_x
# The game sees the root's /tmp/config as its configuration folder.
config=$debian_root/tmp/config
mkdir -p "$config/Norvane"
# Language 2 of the shipped file: the title comes from it only if it is found.
printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\SOFTWARE\Norvane\Квадрон v3.0]' '"LngNum"=dword:00000002' >"$config/Norvane/kvadron.reg"
# chroot runs the game in its own process, so the pid stays the game's; the
# X server is reached over its abstract socket, which the root shares.
game_launcher=("${sudo[@]}" chroot "$debian_root")
start_game /usr/bin/kvadron /tmp/config
check "/usr/bin/kvadron starts and finds its language file (title \"Kvadron v3.3\")" \
  [ "$(xdotool getwindowname "$game_window")" = "Kvadron v3.3" ]
click_at "$game_window" 244 14
if wait_game_exit 10; then
  check "it ends with status 0 from its close button" [ "$game_status" -eq 0 ]
  check "and keeps language 2" reg_has "$config/Norvane/kvadron.reg" '"LngNum"=dword:00000002'
else
  fail "it ends from its close button"
fi

e2e_summary test-package
