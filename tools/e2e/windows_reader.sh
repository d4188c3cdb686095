#!/usr/bin/env bash
# What a Windows screen reader gets from the game: kvadron.exe (the mingw
# build) under Debian 13's Wine 10, whose UI Automation client reads it,
# played by keys in a private Xvfb while the project's own client
# (tools/e2e/uia_client.cpp, built there with Debian 13's mingw-w64) prints
# the events a reader gets, and the game's Wine trace the calls it makes
# (tools/e2e/windows_reader.py checks both). The root is made once and
# cached in ~/.cache/kvadron/ (tools/e2e/reader_root.sh); each run works in
# an overlay over it. Needs the mingw build (tools/test-windows.sh makes it)
# and root, for debootstrap, the mounts and chroot.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"
build=$PWD/build/mingw

. tools/e2e/lib.sh
. tools/e2e/debian_root.sh
. tools/e2e/reader_root.sh
trap 'e2e_cleanup; [ -z "$debian_root" ] || chroot "$debian_root" env -u WINEPREFIX HOME=/root wineserver -k 2>/dev/null || true; release_debian_root' EXIT

started=$(date +%s)
prepare_reader_root
echo "windows-reader: the root ready in $(($(date +%s) - started)) s"
mkdir -p "$debian_root/tmp/game"
cp -r "$build"/bin/kvadron.exe "$build"/bin/*.dll "$build"/bin/languages.ini "$build"/bin/fonts \
  "$build"/bin/platforms "$build"/bin/styles "$build"/bin/translations "$debian_root/tmp/game/"
cp tools/e2e/uia_client.cpp "$debian_root/tmp/"
in_root x86_64-w64-mingw32-g++ -std=c++17 -O1 -municode -static -o /tmp/uia_client.exe /tmp/uia_client.cpp \
  -lole32 -loleaut32 -luuid

start_x
python3 tools/e2e/windows_reader.py "$debian_root"
