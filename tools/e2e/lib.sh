# Helpers of the X11 tests: a private Xvfb with openbox, starting and ending
# the game, reading windows and the board from screenshots, and the tally.
# Sourced by tools/test-e2e.sh and tools/test-package.sh.

# xprop and xdotool print titles in the locale's encoding.
export LC_ALL=C.UTF-8

# How long, in seconds, a condition may take to show: generous, since a
# wait ends as soon as its condition holds, and a busy machine is slow.
e2e_patience=10

e2e_passed=0
e2e_failed=0
e2e_pids=()
e2e_tmp=$(mktemp -d)

pass() { e2e_passed=$((e2e_passed + 1)); echo "  ok   $*"; }
fail() { e2e_failed=$((e2e_failed + 1)); echo "  FAIL $*"; }
# check "what" command...: passes when the command succeeds.
check() {
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# Runs a command with its output shown only when it fails.
quietly() { "$@" >"$e2e_tmp/quiet.log" 2>&1 || { cat "$e2e_tmp/quiet.log"; return 1; }; }
notice() { echo "  --   $*"; }

# Ends, by their ids, the processes these helpers started, newest first.
e2e_cleanup() {
  local i
  for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
    kill "${e2e_pids[i]}" 2>/dev/null || true
    wait "${e2e_pids[i]}" 2>/dev/null || true
  done
  rm -rf "$e2e_tmp"
}

# Prints the closing line; exits non-zero when anything failed.
e2e_summary() {
  local name=$1
  echo "$name: $e2e_passed passed, $e2e_failed failed"
  [ "$e2e_failed" -eq 0 ]
}

# Waits up to $2 seconds (in tenths) for the command "$3..." to succeed.
wait_for() {
  local tenths=$(($1 * 10)); shift
  while ! "$@" 2>/dev/null; do
    tenths=$((tenths - 1))
    [ "$tenths" -gt 0 ] || return 1
    sleep 0.1
  done
}

# start_xvfb [WIDTHxHEIGHT]: starts Xvfb on a display it finds free itself and
# waits until it names it; exports DISPLAY.
start_xvfb() {
  local displayfile=$e2e_tmp/display
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp 3>"$displayfile" >"$e2e_tmp/xvfb.log" 2>&1 &
  e2e_xvfb=$!
  e2e_pids+=($!)
  wait_for 10 test -s "$displayfile" || { echo "Xvfb did not start" >&2; cat "$e2e_tmp/xvfb.log" >&2; return 1; }
  export DISPLAY=:$(head -n 1 "$displayfile")
}

# Starts Xvfb, then openbox on it; exports DISPLAY.
start_x() {
  start_xvfb || return 1
  openbox --sm-disable >"$e2e_tmp/openbox.log" 2>&1 &
  e2e_pids+=($!)
  # openbox is ready once it announces itself on the root window.
  wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
    || { echo "openbox did not start" >&2; cat "$e2e_tmp/openbox.log" >&2; return 1; }
}

# start_game EXECUTABLE CONFIG_HOME: starts the game, through the command
# game_launcher if set (one that execs the game, so the pid stays the game's);
# sets game_pid and game_window.
game_launcher=()
start_game() {
  XDG_CONFIG_HOME=$2 "${game_launcher[@]}" "$1" >"$e2e_tmp/game.log" 2>&1 &
  game_pid=$!
  e2e_pids+=("$game_pid")
  game_window=
  wait_for 20 game_window_appears || { echo "the game showed no window" >&2; cat "$e2e_tmp/game.log" >&2; return 1; }
  game_window=$(visible_windows | head -n 1)
  wait_painted "$game_window" || { echo "the game's window was never painted" >&2; return 1; }
}
visible_windows() { xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null; }
game_window_appears() { [ -n "$(visible_windows)" ]; }

# Waits up to $1 seconds for the game to end; sets game_status (or returns 1).
wait_game_exit() {
  wait_for "$1" game_has_ended || return 1
  game_status=0
  wait "$game_pid" || game_status=$?
}

# Gone, or a zombie waiting for its status.
game_has_ended() { [ ! -e "/proc/$game_pid" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$game_pid/stat"; }

# window_geometry ID [-frame]: prints "x y width height".
window_geometry() {
  xwininfo -id "$1" ${2:+"$2"} | awk '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
window_position() { window_geometry "$1" | cut -d' ' -f1,2; }
# moved_by WINDOW X0 Y0 DX DY: the window stands at x0+dx, y0+dy.
moved_by() { [ "$(window_position "$1")" = "$(($2 + $4)) $(($3 + $5))" ]; }

# The value of a window property as xprop prints it after " = ".
window_property() { xprop -id "$1" "$2" | sed -n 's/^[^=]*= //p'; }

# Moves the pointer to screen x y and waits until it is there. The program
# gets its events in the order the server made them, so a button pressed
# after this lands where the pointer is.
pointer_to() {
  xdotool mousemove "$1" "$2"
  wait_for "$e2e_patience" pointer_is "$1" "$2" || { echo "the pointer did not reach $1 $2" >&2; return 1; }
}
pointer_is() { [ "$(xdotool getmouselocation | sed -E 's/^x:([0-9-]+) y:([0-9-]+) .*/\1 \2/')" = "$1 $2" ]; }
# Moves the pointer onto window-relative x y.
point_at() {
  local wx wy
  read -r wx wy < <(window_position "$1")
  pointer_to $((wx + $2)) $((wy + $3))
}
click_at() {
  point_at "$@"
  xdotool click 1
}
# Moves the pointer to window-relative x y in steps, as a hand does.
glide_to() {
  local wx wy px py i
  read -r wx wy < <(window_position "$1")
  eval "$(xdotool getmouselocation --shell)"
  px=$X py=$Y
  for i in 1 2 3 4 5 6 7 8; do
    pointer_to $((px + (wx + $2 - px) * i / 8)) $((py + (wy + $3 - py) * i / 8))
  done
}
# Moves the pointer out of the way, so that no hint shows in a screenshot.
point_away() { pointer_to 1 1; }

# drag WINDOW X Y DX DY BUTTON: presses BUTTON at window-relative x y, moves
# by dx dy in steps, releases. A left-button drag has the window manager
# move the window, from where the pointer is when it takes the pointer
# over; nothing outside shows that moment, so the button is held a tenth of
# a second first, as a hand holds it. Then, as a hand does, the button stays
# down until the window has followed.
drag() {
  local window=$1 dx=$4 dy=$5 button=$6 wx wy x y i
  read -r wx wy < <(window_position "$window")
  x=$((wx + $2)) y=$((wy + $3))
  pointer_to "$x" "$y"
  xdotool mousedown "$button"
  [ "$button" -ne 1 ] || sleep 0.1
  for i in 1 2 3 4; do
    pointer_to $((x + dx * i / 4)) $((y + dy * i / 4))
  done
  [ "$button" -ne 1 ] || wait_for "$e2e_patience" window_follows "$window" $((wx + dx)) $((wy + dy)) $((x + dx)) $((y + dy)) || true
  xdotool mouseup "$button"
}
# window_follows WINDOW WX WY PX PY: the window stands at wx wy; if not yet,
# nudges the pointer off px py and back, for a window manager that began
# the move after the pointer had stopped.
window_follows() {
  [ "$(window_position "$1")" = "$2 $3" ] && return 0
  xdotool mousemove $(($4 + 1)) "$5" mousemove "$4" "$5"
  return 1
}

shot() { import -window "$1" "$2"; }

# wait_painted WINDOW: waits until the window shows more than one colour and
# two screenshots in a row are alike, so its first paint has landed.
wait_painted() { last_look=; wait_for "$e2e_patience" looks_settled "$1"; }
looks_settled() {
  local look
  look=$(import -window "$1" png:- | convert png:- -format '%k %#' info:) || return 1
  [ "${look%% *}" -gt 1 ] && [ "$look" = "$last_look" ] && return 0
  last_look=$look
  return 1
}

# The board of the main window: cell k (0..15, row by row) is 57 x 57
# pixels at window-relative (16 + 57*col, 79 + 57*row).
cell_x() { echo $((16 + 57 * ($1 % 4) + 28)); }
cell_y() { echo $((79 + 57 * ($1 / 4) + 28)); }

# board_state SHOT: one line per cell, "colours signature shape", where
# colours counts the distinct colours inside the cell (less a 2-pixel rim:
# the hole shows the board's plain face, so exactly 1), signature is a hash
# of its pixels, and shape a hash of its green channel alone, in which the
# two default caption colours, red and black, are both 0: the same tile
# looks alike on its home cell and off it. Then the move counter's signature
# on a last line.
board_state() {
  paste -d' ' \
    <(convert "$1" -crop 228x228+16+79 +repage -crop 57x57 +repage -shave 2x2 -format '%k %#\n' info:) \
    <(convert "$1" -crop 228x228+16+79 +repage -crop 57x57 +repage -shave 2x2 \
        -channel G -separate -format '%#\n' info:)
  convert "$1" -crop 120x20+132+319 +repage -format '%#\n' info:
}

# Reads board_state into the arrays cells_colours, cells_sig, cells_shape and counter_sig.
read_board() {
  local window=$1 file=$e2e_tmp/board.png line k=0
  shot "$window" "$file"
  cells_colours=() cells_sig=() cells_shape=()
  while read -r line; do
    if [ "$k" -lt 16 ]; then
      read -r cells_colours[k] cells_sig[k] cells_shape[k] <<<"$line"
    else
      counter_sig=$line
    fi
    k=$((k + 1))
  done < <(board_state "$file")
}

# The hole's cell index, or -1 unless exactly one cell is empty.
hole_cell() {
  local k found=-1 count=0
  for k in "${!cells_colours[@]}"; do
    if [ "${cells_colours[k]}" -eq 1 ]; then found=$k; count=$((count + 1)); fi
  done
  [ "$count" -eq 1 ] && echo "$found" || echo -1
}

# The cells beside cell $1, one a line.
neighbours() {
  local k=$1 r=$(($1 / 4)) c=$(($1 % 4))
  [ "$r" -gt 0 ] && echo $((k - 4))
  [ "$c" -gt 0 ] && echo $((k - 1))
  [ "$c" -lt 3 ] && echo $((k + 1))
  [ "$r" -lt 3 ] && echo $((k + 4))
  return 0
}
is_neighbour() { neighbours "$1" | grep -qx "$2"; }

# The main window's status bar: "colours signature" of its pixels.
status_bar() {
  shot "$1" "$e2e_tmp/status.png"
  convert "$e2e_tmp/status.png" -crop 255x20+2+365 +repage -format '%k %#' info:
}
# Empty, it is of one colour; a hint's text adds more.
status_bar_empty() { [ "$(status_bar "$1" | cut -d' ' -f1)" -eq 1 ]; }
status_bar_shows_text() { ! status_bar_empty "$1"; }

# events_handled MAIN: waits until the game has handled every event sent to
# it so far, so that a check of what did not change is not made too early.
# The server hands the game its events in order, so once the New button's
# hint shows for a pointer moved there now, everything before was handled.
# Each time the pointer goes to another pixel of the button than the time
# before: Wine gives a window no WM_MOUSEMOVE for a pointer that comes back
# to the pixel of its last pointer event, so the hint would not show.
e2e_hint_x=52
events_handled() {
  local main=$1
  e2e_hint_x=$((e2e_hint_x == 52 ? 53 : 52))
  point_away
  wait_for "$e2e_patience" status_bar_empty "$main" || { echo "the status bar stays full" >&2; return 1; }
  point_at "$main" "$e2e_hint_x" 48
  wait_for "$e2e_patience" status_bar_shows_text "$main" || { echo "no hint for the New button" >&2; return 1; }
  point_away
  wait_for "$e2e_patience" status_bar_empty "$main" || { echo "the New button's hint stays" >&2; return 1; }
}

# The .reg file of the game's key, decoded to UTF-8 without CRs.
reg_text() { iconv -f UTF-16LE -t UTF-8 "$1" | sed '1s/^\xEF\xBB\xBF//' | tr -d '\r'; }
# True when the decoded file has the line $2.
reg_has() { reg_text "$1" | grep -qxF "$2"; }
# True when the file starts with the UTF-16LE byte-order mark.
has_utf16_bom() { [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = fffe ]; }
