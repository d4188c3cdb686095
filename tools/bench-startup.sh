#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of the game against an empty Qt
# window, both started in a private Xvfb server. Builds the bench preset.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
. tools/e2e/lib.sh
trap e2e_cleanup EXIT
start_xvfb 1280x1024
# A private store and no language file beside a copy, so runs start alike.
export XDG_CONFIG_HOME=$e2e_tmp/config
mkdir -p "$XDG_CONFIG_HOME"
build/bench/bin/bench_startup build/bench/bin/kvadron build/bench/bin/empty_window "$@"
