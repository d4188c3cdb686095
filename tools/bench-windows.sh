#!/usr/bin/env bash
# Start-up of the Windows program under Wine: from the start of kvadron.exe
# until its window is mapped, against an empty Qt window built with the same
# Qt (bench/empty_window.cpp), both started alternately in one run in a
# private Xvfb, with a running wineserver, so that only the programs differ.
# Also the time from the release of the mouse button on X to the end of the
# process. Needs the mingw build (tools/test-windows.sh or the mingw preset).
# Usage: tools/bench-windows.sh [RUNS [EXE...]]   (default 10 of each)
#   Each EXE, another build of kvadron.exe (say, a copy of an older one put
#   beside it in build/mingw/bin), is timed in the same rounds.
set -euo pipefail
runs=${1:-10}
shift $(($# > 0 ? 1 : 0))
others=()
for exe in "$@"; do
  [ -f "$exe" ] || { echo "bench-windows: $exe is missing" >&2; exit 1; }
  others+=("$(realpath "$exe")")
done
cd "$(dirname "$0")/.."
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
bin=$PWD/build/mingw/bin
[ -x "$wine" ] || { echo "bench-windows: wine64 is not installed" >&2; exit 1; }
for exe in kvadron.exe empty_window.exe; do
  [ -f "$bin/$exe" ] || { echo "bench-windows: $bin/$exe is missing: build the mingw preset first" >&2; exit 1; }
done

. tools/e2e/lib.sh
export WINEPREFIX=$PWD/build/mingw/wineprefix-bench WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'e2e_cleanup; "$wineserver" -k 2>/dev/null || true' EXIT
start_x
if [ ! -d "$WINEPREFIX" ]; then
  "$wine" wineboot -i >/dev/null 2>&1 || { echo "bench-windows: wineboot could not make the prefix" >&2; exit 1; }
fi
# The server that booted the prefix lingers a few seconds; a persistent one
# can start only once it has gone.
"$wineserver" -w
"$wineserver" -p || { echo "bench-windows: the wineserver could not be started to stay up" >&2; exit 1; }
key='HKEY_CURRENT_USER\Software\Norvane\Квадрон v3.0'

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# start_ms EXE: sets elapsed to the milliseconds from the start to the first
# mapped window of the process, and game_pid.
start_ms() {
  local t0 t1
  t0=$(now_ms)
  "$wine" "$1" >/dev/null 2>&1 &
  game_pid=$!
  e2e_pids+=("$game_pid")
  until [ -n "$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null)" ]; do sleep 0.005; done
  t1=$(now_ms)
  elapsed=$((t1 - t0))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
minimum() { sort -n | head -n 1; }

# Each round starts every game, closes it by X, then the empty window.
games=("$bin/kvadron.exe" "${others[@]}")
declare -A start_times close_times
empty_times=()
for ((i = 0; i <= runs; i++)); do
  for game in "${games[@]}"; do
    "$wine" reg delete "$key" /f >/dev/null 2>&1 || true
    start_ms "$game"
    t=$elapsed
    window=$(xdotool search --onlyvisible --pid "$game_pid" | head -n 1)
    xdotool mousemove --window "$window" 244 14
    sleep 0.5
    # The button acts on its release. An xdotool call spends 10-40 ms
    # starting before it sends its event, so the clock starts when the call
    # that releases the button has returned, right after the release went out.
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    c0=$(now_ms)
    wait "$game_pid" || true
    c1=$(now_ms)
    # The first round warms the file cache and Wine's own start-up.
    [ "$i" -eq 0 ] && continue
    start_times[$game]+="$t " close_times[$game]+="$((c1 - c0)) "
  done
  start_ms "$bin/empty_window.exe"
  t=$elapsed
  kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null || true
  [ "$i" -eq 0 ] || empty_times+=("$t")
done

report() {
  local name=$1; shift
  printf '%-44s median %5d ms   min %5d ms   (%d runs)\n' "$name" \
    "$(printf '%s\n' "$@" | median)" "$(printf '%s\n' "$@" | minimum)" "$#"
}
label() { basename "$1"; }
empty_median=$(printf '%s\n' "${empty_times[@]}" | median)
echo "bench-windows: start-up under Wine until the window is mapped"
report "empty Qt window (same Qt)" "${empty_times[@]}"
for game in "${games[@]}"; do
  # shellcheck disable=SC2086
  report "$(label "$game")" ${start_times[$game]}
  # shellcheck disable=SC2086
  awk -v g="$(printf '%s\n' ${start_times[$game]} | median)" -v e="$empty_median" \
    'BEGIN {printf "%-44s %.2f x the empty window\n", "", g / e}'
done
echo "bench-windows: from the release of the mouse button on X to the end of the process"
for game in "${games[@]}"; do
  # shellcheck disable=SC2086
  report "$(label "$game")" ${close_times[$game]}
done
