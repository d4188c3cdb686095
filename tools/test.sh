#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Each stage
# prints its wall time; a table of them all comes just before the summary of
# the last suite, which closes the run.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_seconds=()
run_started=$(date +%s)
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
# stage NAME COMMAND...: runs the command as one stage of the run, timed.
stage() {
  local name=$1 started status=0
  shift
  started=$(date +%s)
  echo "== test: $name"
  "$@" || status=$?
  stage_names+=("$name")
  stage_seconds+=($(($(date +%s) - started)))
  if [ "$status" -ne 0 ]; then
    echo "== test: $name failed ($status) after $(minutes "${stage_seconds[-1]}")"
    stage_table
    return "$status"
  fi
  echo "== test: $name: $(minutes "${stage_seconds[-1]}")"
}
stage_table() {
  local i
  echo "== test: the stages' wall times"
  for i in "${!stage_names[@]}"; do
    printf '   %-34s %s\n' "${stage_names[$i]}" "$(minutes "${stage_seconds[$i]}")"
  done
  printf '   %-34s %s\n' "the whole run" "$(minutes $(($(date +%s) - run_started)))"
}

stage "include graph" tools/include-graph.sh  # no include runs up or across the layers
stage "packages" tools/deps.sh test

# Qt for mingw, the longest step of a first run, builds in the background at
# the lowest priority: it takes the cores while the stages before the
# Windows one wait on the X server, the screen reader or the network, and
# gives them back when they compute. Its output is in build/qt-mingw-build.log.
# A run that stops early stops it too; the next one goes on where it stopped.
mkdir -p build
rm -f build/qt-mingw-ended
qt_started=$(date +%s)
set -m  # its own process group, to be stopped whole
nice -n 19 bash -c 'tools/build-qt-mingw.sh; status=$?; date +%s >build/qt-mingw-ended; exit $status' \
  >build/qt-mingw-build.log 2>&1 &
qt_pid=$!
set +m
held=
trap 'kill -- -"$qt_pid" 2>/dev/null || true; [ -z "$held" ] || rm -f "$held"' EXIT
echo "== test: Qt for mingw builds in the background (build/qt-mingw-build.log)"

stage "dev build" eval 'cmake --preset dev && cmake --build --preset dev'
stage "fuzz" tools/test-fuzz.sh
stage "e2e" tools/test-e2e.sh
stage "wayland" tools/test-wayland.sh
stage "package" tools/test-package.sh

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
stage "asan build" eval 'cmake --preset asan && cmake --build --preset asan'
stage "asan suite" ctest --preset asan
# In a Russian locale too, whose decimal separator is a comma.
stage "dev suite, Russian locale" env LC_ALL=ru_RU.UTF-8 ctest --preset dev
# The permission cases that skip for root, as an unprivileged user.
stage "unprivileged" tools/test-unprivileged.sh

# A failed background build is built again, and its failure told, by
# tools/test-windows.sh.
stage "waiting for Qt for mingw" eval 'wait "$qt_pid" || true'
grep '^build-qt-mingw: ' build/qt-mingw-build.log | tail -n 2 || true
stage_names+=("(Qt for mingw, in the background)")
stage_seconds+=($(($(cat build/qt-mingw-ended 2>/dev/null || date +%s) - qt_started)))
stage "windows" tools/test-windows.sh

# ctest last: its summary closes the run. Its lines from the summary on are
# held back until the table is printed.
echo "== test: dev suite"
held=$(mktemp)
started=$(date +%s)
status=0
ctest --preset dev | awk -v held="$held" '
  /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ { holding = 1 }
  holding { print > held; next }
  { print; fflush() }' || status=$?
stage_names+=("dev suite")
stage_seconds+=($(($(date +%s) - started)))
stage_table
echo
cat "$held"
exit "$status"
