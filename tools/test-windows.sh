#!/usr/bin/env bash
# Cross-builds store/ and its tests for Windows with mingw-w64 and runs them
# under Debian's wine64 against Wine's registry, in a wine prefix of the
# build's own. Fails when wine cannot run or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

if [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
  echo "test-windows: wine64 is not installed, so the Windows store tests cannot run" >&2
  exit 1
fi

cmake --preset mingw >/dev/null
cmake --build --preset mingw --target store_tests

export WINEPREFIX="$PWD/build/mingw/wineprefix"
export WINEDEBUG=-all
# The tests are console programs: no Mono or Gecko, whose installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
log=build/mingw/store_tests.log

if ! "$wine" wineboot -i >build/mingw/wineboot.log 2>&1; then
  tail -n 20 build/mingw/wineboot.log >&2
  echo "test-windows: wine cannot run here (wineboot failed), so the Windows store tests did not run" >&2
  exit 1
fi

status=0
"$wine" build/mingw/bin/store_tests.exe --gtest_brief=1 --gtest_color=no 2>&1 | tee "$log" || status=$?
"$wineserver" -w  # let this prefix's server write the registry and end
if ! grep -q '^\[==========\] .* ran\.' "$log"; then
  echo "test-windows: wine could not run store_tests.exe (exit status $status)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "test-windows: Windows store tests failed" >&2
  exit "$status"
fi
echo "test-windows: Windows store tests passed under wine"
