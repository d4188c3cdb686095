# How a run ends: the close by the X button timed against an empty Qt window
# closed the same way, and the display connection lost under a running game.
# Sourced by tools/test-e2e.sh after lib.sh.

# close_time PROGRAM CONFIG [ARG]: starts the program, presses its X button
# (window-relative 244 14) and prints the milliseconds from the release to
# the end of the process; prints nothing when it does not end.
close_time() {
  local pid window start
  XDG_CONFIG_HOME=$2 "$1" ${3:+"$3"} >"$e2e_tmp/close.log" 2>&1 &
  pid=$!
  e2e_pids+=("$pid")
  wait_for 20 sh -c "xdotool search --onlyvisible --pid $pid >/dev/null" || return 0
  window=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
  wait_painted "$window" || return 0
  point_at "$window" 244 14
  xdotool mousedown 1
  xdotool mouseup 1
  start=$(date +%s%N)
  wait "$pid" || true
  echo $((($(date +%s%N) - start) / 1000000))
}

# The median of its arguments.
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

bench_close() {
  local game=$1 empty=$2 config=$e2e_tmp/config-close runs=5 i first t
  local -a unchanged=() bare=()
  mkdir -p "$config"
  first=$(close_time "$game" "$config")
  for ((i = 1; i < runs; i++)); do t=$(close_time "$game" "$config"); [ -n "$t" ] && unchanged+=("$t"); done
  for ((i = 0; i < runs; i++)); do t=$(close_time "$empty" "$config" --close-button); [ -n "$t" ] && bare+=("$t"); done
  check "the X button ends the game and the empty window every time" \
    eval '[ -n "$first" ] && [ ${#unchanged[@]} -eq $((runs - 1)) ] && [ ${#bare[@]} -eq "$runs" ]'
  notice "close, release of X to process end: game ${first:-?} ms on its first run (all 23 values written)," \
    "median $(median "${unchanged[@]}") ms with nothing changed; empty Qt window median $(median "${bare[@]}") ms"
}

# Ends the private X server under a game whose language was just changed in
# the Options window, which is still open: the game saves as it ends.
check_lost_display_saves() {
  local game=$1 config=$e2e_tmp/config-lost reg options
  reg=$config/Norvane/kvadron.reg
  mkdir -p "$config"
  start_game "$game" "$config"
  open_dialog "$game_window" 207 48
  options=$dialog
  if [ -z "$options" ]; then fail "the Options window opens"; return 0; fi
  click_at "$options" 60 83  # the second row of the language list: English
  wait_for "$e2e_patience" sh -c "xdotool getwindowname $game_window | grep -qx 'Kvadron v3.3'" || true
  kill "$e2e_xvfb"
  if ! wait_game_exit 10; then fail "the game ends when its display goes away"; return 0; fi
  check "the lost display saved all 23 values" has_23_values "$reg"
  check "the lost display saved the language chosen just before, English" reg_has "$reg" '"LngNum"=dword:00000002'
}
