#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/include-graph.sh  # no include runs up or across the layers
tools/deps.sh test

cmake --preset dev
cmake --build --preset dev

tools/test-fuzz.sh
tools/test-windows.sh
tools/test-e2e.sh
tools/test-package.sh

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
# In a Russian locale too, whose decimal separator is a comma.
LC_ALL=ru_RU.UTF-8 ctest --preset dev
# The permission cases that skip for root, as an unprivileged user.
tools/test-unprivileged.sh

# ctest last: its summary closes the run.
ctest --preset dev
