#!/usr/bin/env bash
# Builds the release preset, validates the desktop entry and the AppStream
# metadata, makes the Debian package, installs it into this machine with apt,
# starts the installed game in a private Xvfb and checks that it found its
# language file, then removes the package and whatever it pulled in, so the
# machine is left as found.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null

. tools/e2e/lib.sh
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
installed_packages() { dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' | awk '$2 ~ /^ii/ {print $1}' | sort; }
installed_here=false
packages_before=$e2e_tmp/packages-before
remove_package() {
  $installed_here || return 0
  # The game and every package its install brought in, nothing else.
  local added
  added=$(comm -13 "$packages_before" <(installed_packages) | tr '\n' ' ')
  echo "test-package: removing $added"
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -qq $added >/dev/null
  installed_here=false
}
trap 'remove_package; e2e_cleanup' EXIT

app_id=io.github.norvane.kvadron
echo "test-package: the desktop entry and the metadata"
check "desktop-file-validate accepts the desktop entry" quietly desktop-file-validate "resources/$app_id.desktop"
check "appstreamcli accepts the metainfo" quietly appstreamcli validate --no-net --pedantic "resources/$app_id.metainfo.xml"

echo "test-package: the Debian package"
rm -rf build/release/packages
(cd build/release && quietly cpack -G DEB)
deb=$(ls build/release/packages/kvadron_*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
check "package kvadron, version $(sed -n 's/^project(kvadron VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
  eval '[ "$(field Package)" = kvadron ] && [ "$(field Version)" = "$(sed -n "s/^project(kvadron VERSION \([0-9.]*\).*/\1/p" CMakeLists.txt)" ]'
for dep in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation; do
  check "it depends on $dep" eval 'field Depends | tr "," "\n" | grep -q "^ *$dep\( \|$\)"'
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/kvadron ./usr/share/kvadron/languages.ini ./usr/share/doc/kvadron/copyright \
            ./usr/share/icons/hicolor/scalable/apps/kvadron.svg \
            ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/kvadron.png \
            ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml; do
  check "it holds $path" grep -qxF "$path" <<<"$contents"
done

echo "test-package: installed"
if dpkg-query -W -f='${db:Status-Abbrev}' kvadron 2>/dev/null | grep -q '^ii'; then
  fail "kvadron is installed on this machine already; it is left alone and the install is not tried"
  e2e_summary test-package
  exit 1
fi
installed_packages >"$packages_before"
installed_here=true
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "./$deb" >"$e2e_tmp/apt.log" 2>&1 \
  || { cat "$e2e_tmp/apt.log"; fail "apt installs the package"; }
check "apt installed it" eval 'dpkg-query -W -f="\${db:Status-Abbrev}" kvadron | grep -q "^ii"'
check "the installed desktop entry is valid" quietly desktop-file-validate /usr/share/applications/$app_id.desktop
check "the installed metainfo is valid" quietly appstreamcli validate --no-net /usr/share/metainfo/$app_id.metainfo.xml

start_x
config=$e2e_tmp/config
mkdir -p "$config/Norvane"
# Language 2 of the shipped file: the title comes from it only if it is found.
printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\SOFTWARE\Norvane\Квадрон v3.0]' '"LngNum"=dword:00000002' >"$config/Norvane/kvadron.reg"
start_game /usr/bin/kvadron "$config"
check "/usr/bin/kvadron starts and finds its language file (title \"Kvadron v3.3\")" \
  [ "$(xdotool getwindowname "$game_window")" = "Kvadron v3.3" ]
click_at "$game_window" 244 14
if wait_game_exit 10; then
  check "it ends with status 0 from its close button" [ "$game_status" -eq 0 ]
  check "and keeps language 2" reg_has "$config/Norvane/kvadron.reg" '"LngNum"=dword:00000002'
else
  fail "it ends from its close button"
fi

remove_package
check "the package is removed again" eval '! dpkg-query -W -f="\${db:Status-Abbrev}" kvadron 2>/dev/null | grep -q "^ii"'
e2e_summary test-package
