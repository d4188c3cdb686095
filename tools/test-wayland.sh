#!/usr/bin/env bash
# End-to-end test of the built game native on Wayland: a headless sway (a
# wlroots compositor), the game on Qt's Wayland plugin, played through the
# compositor's virtual pointer and keyboard by the project's own input
# client (tools/e2e/wlinput.c, built here with wayland-scanner), the screen
# read with grim. A tile click, a tile key of the digit row and one of the
# keypad, a drag by the strip, "_", a dialog that keeps the keyboard after
# a click on the main window, Escape, and the close by X with its save.
# Screenshots go to build/e2e/wayland/.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh test
cmake --preset dev >/dev/null
cmake --build --preset dev --target kvadron >/dev/null
game=$PWD/build/dev/bin/kvadron
shots=$PWD/build/e2e/wayland
mkdir -p "$shots" && find "$shots" -maxdepth 1 -type f -name '*.png' -delete

# The input client: the protocols' code made from their descriptions.
client=$PWD/build/wayland
mkdir -p "$client"
for protocol in tools/e2e/protocols/*.xml; do
  name=$(basename "$protocol" .xml)
  wayland-scanner client-header "$protocol" "$client/$name-client-protocol.h"
  wayland-scanner private-code "$protocol" "$client/$name-protocol.c"
done
# shellcheck disable=SC2046
cc -std=c11 -O1 -Wall -Wextra -I"$client" -o "$client/wlinput" tools/e2e/wlinput.c "$client"/*-protocol.c \
  $(pkg-config --cflags --libs wayland-client xkbcommon)

. tools/e2e/lib.sh
. tools/e2e/checks.sh
trap e2e_cleanup EXIT

# --- The compositor ------------------------------------------------------------

# sway will not run as root: as root, it runs as the unprivileged user
# nobody, in a runtime folder of that user's, which root's clients reach.
chmod 711 "$e2e_tmp"
runtime=$e2e_tmp/runtime
mkdir -m 700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody: "$runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# No X server: every window is the game's own, on Wayland. The activation
# the game asks for, when a click focuses a window its dialog blocks, gives
# the focus back ("smart"; sway's default only marks the window urgent).
printf '%s\n' 'xwayland disable' 'output HEADLESS-1 resolution 1024x768 position 0 0' \
  'focus_on_window_activation smart' >"$e2e_tmp/sway.conf"
chmod 644 "$e2e_tmp/sway.conf"
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$e2e_tmp/sway.conf" >"$e2e_tmp/sway.log" 2>&1 &
e2e_pids+=($!)
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-1
sway_ready() { [ -S "$runtime/wayland-1" ] && ls "$runtime"/sway-ipc.*.sock >/dev/null 2>&1; }
wait_for 10 sway_ready || { echo "sway did not start" >&2; cat "$e2e_tmp/sway.log" >&2; exit 1; }
SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock)
export SWAYSOCK

coproc WLINPUT { exec "$client/wlinput" 2>"$e2e_tmp/wlinput.log"; }
e2e_pids+=("$WLINPUT_PID")
# wl COMMAND...: one command of the input client, once the compositor has it.
wl() {
  local reply
  echo "$*" >&"${WLINPUT[1]}"
  read -r reply <&"${WLINPUT[0]}" || { echo "wlinput ended" >&2; cat "$e2e_tmp/wlinput.log" >&2; return 1; }
  [ "$reply" = ok ] || { echo "wlinput: $*: $reply" >&2; return 1; }
}
wl move 1 1

# --- What lib.sh asks of the display, on sway ---------------------------------

# Windows are sway's containers, by id.
tree() { swaymsg -t get_tree; }
window_field() { tree | jq -r --argjson id "$1" ".. | objects | select(.id? == \$id) | $2"; }
# window_geometry ID: "x y width height" of the window's own surface.
window_geometry() {
  window_field "$1" '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"'
}
window_position() { window_geometry "$1" | cut -d' ' -f1,2; }
visible_windows() {
  tree | jq -r --argjson pid "$game_pid" '.. | objects | select(.pid? == $pid and .visible == true) | .id'
}
focused_window() { tree | jq -r '.. | objects | select(.focused? == true) | .id'; }
shot() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  grim -g "$x,$y ${w}x$h" "$2"
}
looks_settled() {
  local look
  shot "$1" "$e2e_tmp/settled.png" || return 1
  look=$(convert "$e2e_tmp/settled.png" -format '%k %#' info:) || return 1
  [ "${look%% *}" -gt 1 ] && [ "$look" = "$last_look" ] && return 0
  last_look=$look
  return 1
}
pointer_to() { wl move "$1" "$2"; }
# The pointer is drawn into the screen that grim reads: after a click it
# goes out of the way, so that the board reads as it is.
click_at() {
  point_at "$@"
  wl down left
  wl up left
  point_away
}
key() { wl key "$@"; }

start_game() {
  XDG_CONFIG_HOME=$2 QT_QPA_PLATFORM=wayland "$1" >"$e2e_tmp/game.log" 2>&1 &
  game_pid=$!
  e2e_pids+=("$game_pid")
  wait_for 20 game_window_appears || { echo "the game showed no window" >&2; cat "$e2e_tmp/game.log" >&2; return 1; }
  game_window=$(visible_windows | head -n 1)
  wait_painted "$game_window" || { echo "the game's window was never painted" >&2; return 1; }
}

# --- The checks ----------------------------------------------------------------

config=$e2e_tmp/config
mkdir -p "$config"
echo "wayland: the game native on sway $(sway --version | sed 's/^sway version //')"
start_game "$game" "$config"
main=$game_window
check "main window is 259 x 387" [ "$(window_geometry "$main" | cut -d' ' -f3,4)" = "259 387" ]
check "its app_id is the desktop entry's name, io.github.norvane.kvadron" \
  [ "$(window_field "$main" .app_id)" = io.github.norvane.kvadron ]
check "its title is \"Квадрон v3.3\"" [ "$(window_field "$main" .name)" = "Квадрон v3.3" ]
point_away
shot "$main" "$shots/main.png"

check_click_moves "$main"

# tile_key MAIN KEY...: presses each key in turn until one slides its tile
# beside the hole; then presses it again, which slides the tile back. Sets
# moved_key to the key that moved, or to nothing.
tile_key() {
  local main=$1 hole k
  shift
  moved_key=
  read_board "$main"
  hole=$(hole_cell)
  [ "$hole" -ge 0 ] || return 0
  remember_board
  local start_sig=("${cells_sig[@]}")
  for k in "$@"; do
    key "$k"
    events_handled "$main"
    read_board "$main"
    board_unchanged && continue
    moved_key=$k
    check "key $k slides its tile beside the hole into it" slid "$hole" "$(hole_cell)"
    before_sig=("${start_sig[@]}")
    key "$k"
    check "key $k again slides the tile back" wait_for "$e2e_patience" reads_unchanged "$main"
    return 0
  done
}
# Moves the hole by a click on its first neighbour: other tiles come beside it.
move_hole() {
  local hole target
  read_board "$1"
  hole=$(hole_cell)
  target=$(neighbours "$hole" | tail -n 1)
  remember_board
  click_at "$1" "$(cell_x "$target")" "$(cell_y "$target")"
  wait_for "$e2e_patience" reads_slid "$1" "$hole" "$target" || true
  point_away
}
# Each tile key is tried from a few places of the hole, until a tile it
# names stands beside it.
find_tile_key() {
  local main=$1 what=$2 tries
  shift 2
  for tries in 1 2 3 4 5 6; do
    tile_key "$main" "$@"
    [ -z "$moved_key" ] || break
    move_hole "$main"
  done
  check "$what: a key of ${*// /, } slid its tile (${moved_key:-none did})" [ -n "$moved_key" ]
}
find_tile_key "$main" "the digit row" 1 2 3 4 5 6 7 8 9 0
key Num_Lock  # keypad digits, as a player has them
find_tile_key "$main" "the keypad, NumLock on" KP_1 KP_2 KP_3 KP_4 KP_5
# Keypad 6 to 9 and 0 are no tiles: none of them moves anything.
read_board "$main"
remember_board
key KP_6 KP_7 KP_8 KP_9 KP_0
events_handled "$main"
check "keypad 6 to 9 and 0 move no tile" reads_unchanged "$main"
key Num_Lock

read -r x y < <(window_position "$main")
point_at "$main" 150 12
wl down left
sleep 0.1  # as a hand holds the button before it moves
for i in 1 2 3 4; do pointer_to $((x + 150 + 40 * i / 4)) $((y + 12 + 30 * i / 4)); done
wait_for "$e2e_patience" moved_by "$main" "$x" "$y" 40 30 || true
wl up left
check "a left-button drag on the strip moves the window by the drag" moved_by "$main" "$x" "$y" 40 30

# sway has no minimise: "_" leaves the window where it is, and the game
# goes on as before.
click_at "$main" 222 14
events_handled "$main"
check "\"_\" on sway, which cannot minimise: the window stays shown" eval 'visible_windows | grep -qx "$main"'
check_click_moves "$main"

# A click on the main window while a dialog is open: sway raises and
# focuses the main window, which the dialog blocks, and the game asks for
# the dialog's activation. sway 1.7 grants it without raising the dialog
# (told, not failed: a later sway may raise it); the keys go to the dialog
# again, so Escape closes it.
keeps_keyboard() {
  local name=$1 dialog look
  open_dialog "$main" "$2" "$3"
  if [ -z "$dialog" ]; then fail "$name opens"; return 0; fi
  point_away
  look=$(look_of "$dialog")
  shot "$dialog" "$shots/$name.png"
  click_at "$main" 30 375  # the status bar, below the dialog
  check "$name: after a click on the main window it has the keyboard again" \
    wait_for "$e2e_patience" eval '[ "$(focused_window)" = "$dialog" ]'
  grim "$shots/$name-after-click.png"
  if [ "$(look_of "$dialog")" = "$look" ]; then notice "$name: it is in front again"; else
    notice "$name: sway left it behind the main window"; fi
  key Escape
  check "$name: Escape closes it" wait_for "$e2e_patience" window_gone "$dialog"
}
look_of() { shot "$1" "$e2e_tmp/look.png" && convert "$e2e_tmp/look.png" -format '%#' info:; }
keeps_keyboard records 130 48
keeps_keyboard options 207 48

# sway's default answer to the game's request is only to mark the dialog
# urgent; sway's focus command on it brings it back in front with the
# keyboard (the README tells the player).
swaymsg -q focus_on_window_activation urgent
open_dialog "$main" 130 48
if [ -n "$dialog" ]; then
  point_away
  look=$(look_of "$dialog")
  click_at "$main" 30 375
  check "sway's default: the game's request marks the covered dialog urgent" \
    wait_for "$e2e_patience" eval '[ "$(window_field "$dialog" .urgent)" = true ]'
  grim "$shots/records-urgent.png"
  swaymsg -q '[urgent=latest] focus'
  check "sway's focus on the urgent window brings the dialog back with the keyboard" \
    wait_for "$e2e_patience" eval '[ "$(focused_window)" = "$dialog" ]'
  check "and in front, as before the click" wait_for "$e2e_patience" eval '[ "$(look_of "$dialog")" = "$look" ]'
  grim "$shots/records-focused-again.png"
  key Escape
  check "and Escape closes it" wait_for "$e2e_patience" window_gone "$dialog"
else
  fail "Records opens, for sway's default"
fi
swaymsg -q focus_on_window_activation smart

reg=$config/Norvane/kvadron.reg
click_at "$main" 244 14
if wait_game_exit 10; then
  check "X ends the program with status 0" [ "$game_status" -eq 0 ]
  check "the store file is UTF-16LE with a byte-order mark" has_utf16_bom "$reg"
  check "the store file holds the 23 values" has_23_values "$reg"
else
  fail "X ends the program"
fi

e2e_summary wayland
