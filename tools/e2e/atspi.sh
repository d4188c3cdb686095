#!/usr/bin/env bash
# What a screen reader finds: the built game on a private Xvfb, with AT-SPI
# on a private session bus, played to a solved board through the
# accessibility tree alone by tools/e2e/atspi_play.py.
# Usage: tools/e2e/atspi.sh GAME
set -euo pipefail
game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

# A session bus of its own, which starts the AT-SPI bus when asked for it;
# the buses' notes on what they start are left out.
if [ -z "${KVADRON_ATSPI_SESSION:-}" ]; then
  KVADRON_ATSPI_SESSION=1 dbus-run-session -- "$0" "$game" 2>&1 \
    | { grep -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon' || true; }
  exit "${PIPESTATUS[0]}"
fi

tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "atspi: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$tmp/display")
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR" "$tmp/config"
export LC_ALL=C.UTF-8

# Debian's Python, which has the GObject bindings of AT-SPI.
/usr/bin/python3 "$here/atspi_play.py" "$game" "$tmp/config"
