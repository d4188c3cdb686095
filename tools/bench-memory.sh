#!/usr/bin/env bash
# Resident memory of the game with its help in use against an empty Qt
# window, side by side in one private Xvfb server: VmRSS and VmHWM at the
# window, the highest VmRSS seen while the solver's tables are built (a cold
# cache) or read (a warm one), and after F2 and after five more. Builds the
# bench preset. Usage: tools/bench-memory.sh [ROUNDS (default 2)]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-2}
cmake --preset bench >/dev/null
cmake --build --preset bench --target kvadron empty_window >/dev/null
. tools/e2e/lib.sh
trap e2e_cleanup EXIT
start_xvfb 1280x1024
export XDG_CONFIG_HOME=$e2e_tmp/config
mkdir -p "$XDG_CONFIG_HOME"

shown() { [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null)" ]; }
mb() { awk -v name="$2:" '$1 == name { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# measure NAME PROGRAM CACHE [keys]
measure() {
  local name=$1 program=$2 cache=$3 keys=${4:-} highest=0 rss window pid
  XDG_CACHE_HOME=$cache "$program" >/dev/null 2>&1 &
  pid=$!
  e2e_pids+=("$pid")
  wait_for "$e2e_patience" shown "$pid"
  window=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
  local at_window="VmRSS $(mb "$pid" VmRSS) MB"
  # Six seconds, long enough for the tables' build on one busy core.
  for _ in $(seq 60); do
    rss=$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status")
    [ "$rss" -gt "$highest" ] && highest=$rss
    sleep 0.1
  done
  printf '%-24s at the window %s; highest in its first 6 s %.1f MB' "$name" "$at_window" "$(awk -v kib="$highest" 'BEGIN { print kib / 1024 }')"
  if [ -n "$keys" ]; then
    xdotool key --window "$window" F2 2>/dev/null
    sleep 3
    printf '; after F2 VmRSS %s MB' "$(mb "$pid" VmRSS)"
    for _ in 1 2 3 4 5; do xdotool key --window "$window" F2 2>/dev/null; sleep 1; done
    printf ', after five more %s MB' "$(mb "$pid" VmRSS)"
  fi
  printf '; peak (VmHWM) %s MB\n' "$(mb "$pid" VmHWM)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

for round in $(seq "$rounds"); do
  echo "round $round"
  cold=$e2e_tmp/cache-$round
  measure "empty window" build/bench/bin/empty_window "$e2e_tmp/empty-cache"
  measure "game, cold cache" build/bench/bin/kvadron "$cold" F2
  measure "game, warm cache" build/bench/bin/kvadron "$cold" F2
done
