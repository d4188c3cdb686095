#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of the game against an empty Qt
# window, both started in a private Xvfb server. Builds the bench preset.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
# A private store and no language file beside a copy, so runs start alike.
export XDG_CONFIG_HOME=$(mktemp -d)
DISPLAY=$display build/bench/bin/bench_startup build/bench/bin/kvadron build/bench/bin/empty_window "$@"
