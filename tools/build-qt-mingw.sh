#!/usr/bin/env bash
# Builds the Qt that the Windows program links against: Debian's own qt6-base
# source package (the same Qt as the Linux build), cross-compiled with
# mingw-w64 (POSIX threads) for x86_64-w64-mingw32, shared and stripped, with
# only what the game and its tests use. The result lives outside the clone,
# in ${XDG_CACHE_HOME:-$HOME/.cache}/kvadron/qt-mingw-<key>, keyed by the Qt
# version, the mingw version and this script's options, so only the first run
# on a machine pays (about 2,500 CPU-seconds).
#
# Usage: tools/build-qt-mingw.sh [--print-prefix]
#   Prints the install prefix as its last line of output. --print-prefix only
#   prints where the Qt would be, without building it.
set -euo pipefail

qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
mingw_version="$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null || true)"
if [ -z "$qt_version" ] || [ -z "$mingw_version" ]; then
  echo "build-qt-mingw: qt6-base-dev and g++-mingw-w64-x86-64-posix must be installed (tools/deps.sh test)" >&2
  exit 1
fi

# The host Qt's tools (moc, rcc, uic) and CMake files serve the cross-build.
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"
host_cmake_dir="/usr/lib/$multiarch/cmake"

toolchain='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)'

options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  # Only Core, Gui, Widgets and Test.
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no
  -DFEATURE_testlib=ON
  # Only the plugins the game deploys (cmake/KvadronWindows.cmake): not the
  # Direct2D platform, nor the image format plugins (the game reads PNG
  # alone, which is built into Gui).
  -DFEATURE_direct2d1_1=OFF
  -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_jpeg=OFF
  # Classes the game and its tests never use.
  -DFEATURE_graphicsview=OFF -DFEATURE_pdf=OFF -DFEATURE_filedialog=OFF
  -DFEATURE_fontdialog=OFF -DFEATURE_wizard=OFF -DFEATURE_mdiarea=OFF
  # Debian's repack removed the Wintab headers.
  -DFEATURE_tabletevent=OFF
  # A Debian patch turns this on when cross-compiling; it is an Android tool.
  -DFEATURE_androiddeployqt=OFF
  -DFEATURE_icu=OFF
  # The bundled third-party libraries go inside the Qt DLLs: no extra DLLs.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_textmarkdownreader=OFF
)

key_text="$(printf '%s\n' "$qt_version" "$mingw_version" "$toolchain" "${options[@]}")"
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/kvadron"
prefix="$cache/qt-mingw-${qt_version%%+*}-$key"

if [ "${1:-}" = "--print-prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "build-qt-mingw: Qt for mingw is already built"
  echo "$prefix"
  exit 0
fi

# An interrupted build goes on where it stopped.
work="$cache/qt-mingw-build-$key"
mkdir -p "$work"
log="$work/build.log"
start=$(date +%s)

# The source package: apt needs a deb-src entry for the suites it installs from.
fetch_source() {
  (cd "$work" && apt-get source -qq --only-source "qt6-base=$qt_version") >>"$log" 2>&1
}
if [ -f "$work/.source-unpacked" ]; then
  echo "build-qt-mingw: going on with the build in $work"
elif ! fetch_source; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  src_list=/etc/apt/sources.list.d/kvadron-deb-src.sources
  echo "build-qt-mingw: adding source entries ($src_list) beside the system's package entries"
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
    # Copy each enabled Debian stanza with Types: deb-src.
    awk 'BEGIN{RS="";ORS="\n\n"} /(^|\n)Types:[^\n]*deb/ && /debian/ && !/Enabled: *no/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp.list" || true
    if [ -s "$tmp.list" ]; then "${sudo[@]}" cp "$tmp.list" /etc/apt/sources.list.d/kvadron-deb-src.list; fi
  fi
  if [ -s "$tmp" ]; then "${sudo[@]}" cp "$tmp" "$src_list"; fi
  rm -f "$tmp" "$tmp.list"
  "${sudo[@]}" apt-get update -qq >>"$log" 2>&1
  if ! fetch_source; then
    tail -n 20 "$log" >&2
    echo "build-qt-mingw: could not fetch the qt6-base $qt_version source package" >&2
    exit 1
  fi
fi
touch "$work/.source-unpacked"
src="$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base*' | head -n1)"
fetched=$(date +%s)

printf '%s\n' "$toolchain" >"$work/toolchain.cmake"
jobs="$(nproc)"
echo "build-qt-mingw: configuring Qt $qt_version for mingw ($jobs jobs, log: $log)"
cmake -G Ninja -S "$src" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
  "${options[@]}" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
configured=$(date +%s)
echo "build-qt-mingw: building"
cmake --build "$work/build" --parallel "$jobs" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
built=$(date +%s)
rm -rf "$prefix"
cmake --install "$work/build" --strip >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
done_at=$(date +%s)

{
  echo "qt6-base $qt_version (Debian source package), mingw-w64 g++ $mingw_version"
  printf '%s\n' "${options[@]}"
} >"$prefix/kvadron-build-info.txt"
timing="source $((fetched - start)) s, configure $((configured - fetched)) s, build $((built - configured)) s, install $((done_at - built)) s on $jobs cores"
echo "$timing" >>"$prefix/kvadron-build-info.txt"
# What the Windows program must carry beside Qt's DLLs: Qt's licences and
# Debian's copyright file of the source package, which names every bundled
# library's licence too.
mkdir -p "$prefix/licenses"
cp "$src"/LICENSES/*.txt "$prefix/licenses/"
cp "$src/debian/copyright" "$prefix/licenses/debian-copyright.txt"
touch "$prefix/.complete"
mv "$log" "$prefix/kvadron-build.log"
# Each step's time, for whoever trims the build next.
mv "$work/build/.ninja_log" "$prefix/kvadron-ninja.log"
rm -rf "$work"
echo "build-qt-mingw: $timing"
echo "$prefix"
