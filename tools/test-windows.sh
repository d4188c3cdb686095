#!/usr/bin/env bash
# The Windows program, built and tested on Linux: builds Qt for mingw once
# (tools/build-qt-mingw.sh, cached outside the clone), cross-builds the whole
# game, its tests, its zip and its installer (the mingw preset), runs the test
# suite under Wine against Wine's registry, ends saves into that registry hard
# and has two copies save at once (tests/registry_crash.cpp), drives
# kvadron.exe under Wine in a real X server (tools/e2e/windows.sh), and
# installs and uninstalls the installer under Wine. Fails, saying why, when
# Wine or the Qt build cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

if [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
  echo "test-windows: wine64 is not installed ($wine), so the Windows program cannot be tested" >&2
  exit 1
fi

# The first time on a machine this takes half an hour on two cores.
mkdir -p build
if ! tools/build-qt-mingw.sh 2>&1 | tee build/qt-mingw.log; then
  echo "test-windows: Qt for mingw could not be built, so the Windows program cannot be built or tested" >&2
  exit 1
fi
KVADRON_QT_MINGW=$(tail -n 1 build/qt-mingw.log)
export KVADRON_QT_MINGW
echo "test-windows: Qt for mingw in $KVADRON_QT_MINGW"

cmake --preset mingw >/dev/null
cmake --build --preset mingw
rm -rf build/mingw/packages
(cd build/mingw && cpack >cpack.log 2>&1) || { cat build/mingw/cpack.log >&2; exit 1; }

export WINEPREFIX="$PWD/build/mingw/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko, whose installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
if ! (unset DISPLAY WAYLAND_DISPLAY; "$wine" wineboot -i) >build/mingw/wineboot.log 2>&1; then
  tail -n 20 build/mingw/wineboot.log >&2
  echo "test-windows: wine cannot run here (wineboot failed), so the Windows tests did not run" >&2
  exit 1
fi
"$wineserver" -w

echo "test-windows: the test suite under Wine (window tests offscreen)"
# Private keys a crashed window test may have left (tests/qt_main.cpp).
"$wine" reg delete 'HKEY_CURRENT_USER\Software\Norvane\kvadron-tests' /f >/dev/null 2>&1 || true
# The suite needs no X server: the window tests draw offscreen.
status=0
(unset DISPLAY WAYLAND_DISPLAY; ctest --test-dir build/mingw --output-on-failure -j "$(nproc)" \
  --timeout 120) | tee build/mingw/ctest.log || status=$?
"$wineserver" -w
if ! grep -q 'tests passed, .* tests failed out of [1-9]' build/mingw/ctest.log; then
  echo "test-windows: wine could not run the Windows test suite" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "test-windows: Windows tests failed under wine" >&2
  exit "$status"
fi

echo "test-windows: saves into Wine's registry ended hard, and made by two copies at once"
if ! (unset DISPLAY WAYLAND_DISPLAY; "$wine" build/mingw/bin/registry_crash.exe) 2>&1 | tee build/mingw/registry-crash.log; then
  echo "test-windows: a save ended hard or two copies saving at once left the records table mixed, or could not be tested" >&2
  exit 1
fi
"$wineserver" -w

tools/e2e/windows.sh

# What a Windows screen reader gets, under Debian 13's Wine 10, which has a
# UI Automation client (Debian 12's has none).
tools/e2e/windows_reader.sh
