#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/kvadron
