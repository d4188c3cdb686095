# The player's checks of tools/test-e2e.sh, each on the running game's
# window (tools/e2e/lib.sh has the helpers).

# The window wears no decorations of the window manager.
no_decorations() {
  local flags functions decorations rest
  # Motif hints: flags, functions, decorations, ...; flags bit 2 says the
  # decorations field counts, and that field must be 0.
  IFS=', ' read -r flags functions decorations rest <<<"$(window_property "$1" _MOTIF_WM_HINTS)"
  [ -n "$decorations" ] && (( (flags & 2) && decorations == 0 )) \
    && [ "$(window_property "$1" _NET_FRAME_EXTENTS)" = "0, 0, 0, 0" ]
}

check_frame() {
  local window=$1 client frame
  client=$(window_geometry "$window")
  frame=$(window_geometry "$window" -frame)
  check "main window is 259 x 387" [ "$(cut -d' ' -f3,4 <<<"$client")" = "259 387" ]
  check "main window has no decorations (Motif hints, frame extents)" no_decorations "$window"
  check "openbox's frame adds no border (frame geometry = window geometry)" [ "$client" = "$frame" ]
}

check_title() {
  local window=$1 title=$2
  check "taskbar title (_NET_WM_NAME) is \"$title\"" [ "$(window_property "$window" _NET_WM_NAME)" = "\"$title\"" ]
  check "window name (WM_NAME) is \"$title\"" [ "$(xdotool getwindowname "$window")" = "$title" ]
}

# open_dialog OWNER X Y: clicks window-relative x y in OWNER and sets dialog to
# the new window of the game that opens, or to nothing.
open_dialog() {
  local owner=$1
  known_windows=$(visible_windows)
  click_at "$owner" "$2" "$3"
  dialog=
  wait_for "$e2e_patience" new_window_appears || true
  [ -z "$dialog" ] || wait_painted "$dialog" || echo "the new window was never painted" >&2
  return 0
}
new_window_appears() {
  dialog=$(visible_windows | grep -vxF "$known_windows" | head -n 1)
  [ -n "$dialog" ]
}
window_gone() { ! visible_windows | grep -qx "$1"; }

# shoot_dialog NAME LANG CLOSE_LEFT: screenshot of the open dialog; a drag by
# its strip must move it, and its close button (20 x 20 at CLOSE_LEFT, 4)
# close it.
shoot_dialog() {
  local name=$1 lang=$2 close_left=$3 window=$dialog
  check "$name ($lang): no decorations" no_decorations "$window"
  point_away
  shot "$window" "$shots/$name-$lang.png"
  local x y
  read -r x y < <(window_position "$window")
  drag "$window" $((close_left - 40)) 12 30 20 1
  check "$name ($lang): a drag on its strip moves it by the drag" wait_for "$e2e_patience" moved_by "$window" "$x" "$y" 30 20
  # Back to a known place, on screen whatever the drag did.
  xdotool windowmove --sync "$window" 40 40 2>/dev/null || xdotool windowmove "$window" 40 40
  wait_for "$e2e_patience" moved_by "$window" 40 40 0 0 || true
  click_at "$window" $((close_left + 10)) 14
  check "$name ($lang): its close button closes it" wait_for "$e2e_patience" window_gone "$window"
}

# Each dialog through its own button; a button that opens nothing yet is skipped.
shoot_dialogs() {
  local main=$1 lang=$2 about
  local -A buttons=([records]="130 48" [options]="207 48")
  local name
  for name in records options; do
    # shellcheck disable=SC2086
    open_dialog "$main" ${buttons[$name]}
    if [ -n "$dialog" ]; then shoot_dialog "$name" "$lang" 210; else notice "$name ($lang): its button opens no window yet, no screenshot"; fi
  done
  open_dialog "$main" 200 14
  if [ -z "$dialog" ]; then
    notice "about, licence ($lang): the \"?\" button opens no window yet, no screenshots"
  else
    about=$dialog
    open_dialog "$about" 182 45
    if [ -n "$dialog" ]; then shoot_dialog licence "$lang" 346; else notice "licence ($lang): About's licence button opens no window yet, no screenshot"; fi
    dialog=$about
    shoot_dialog about "$lang" 210
  fi
  notice "name entry ($lang): opens only on a solved board with a record, no screenshot"
}

# The status bar explains the control under the pointer, and is empty away
# from the program's windows.
check_hints() {
  local main=$1
  point_away
  check "the status bar is empty while the pointer is away" wait_for "$e2e_patience" status_bar_empty "$main"
  glide_to "$main" 52 48  # the New button
  check "pointing at New shows a hint in the status bar" wait_for "$e2e_patience" status_bar_shows_text "$main"
  point_away
  check "the status bar is empty again once the pointer leaves" wait_for "$e2e_patience" status_bar_empty "$main"
}

# With Records open (moved off the main window), the main window's controls
# still show their hints: New's, then the counter's, another text.
check_hints_under_dialog() {
  local main=$1 records new_hint
  open_dialog "$main" 130 48
  if [ -z "$dialog" ]; then fail "Records opens, for the hints under it"; return 0; fi
  records=$dialog
  xdotool windowmove --sync "$records" 600 40 2>/dev/null || xdotool windowmove "$records" 600 40
  wait_for "$e2e_patience" moved_by "$records" 600 40 0 0 || true
  point_away
  wait_for "$e2e_patience" status_bar_empty "$main" || true
  glide_to "$main" 52 48  # the New button
  check "with Records open, pointing at New shows a hint" wait_for "$e2e_patience" status_bar_shows_text "$main"
  new_hint=$(status_bar "$main")
  glide_to "$main" 192 329  # the counter
  check "with Records open, pointing at the counter shows its own hint" \
    wait_for "$e2e_patience" eval 'status_bar_shows_text "$main" && [ "$(status_bar "$main")" != "$new_hint" ]'
  point_away
  check "with Records open, the status bar empties once the pointer leaves" \
    wait_for "$e2e_patience" status_bar_empty "$main"
  click_at "$records" 220 14
  wait_for "$e2e_patience" window_gone "$records" || fail "Records closes by its close button"
}

# Every cell but $1 and $2 looks as it did in before_sig.
others_unchanged() {
  local k
  for k in "${!cells_sig[@]}"; do
    [ "$k" = "$1" ] || [ "$k" = "$2" ] || [ "${cells_sig[k]}" = "${before_sig[k]}" ] || return 1
  done
}
remember_board() {
  before_sig=("${cells_sig[@]}") before_shape=("${cells_shape[@]}") before_counter=$counter_sig
}
board_unchanged() { others_unchanged -1 -1; }
# The board of window $1 read again is the remembered one.
reads_unchanged() { read_board "$1"; board_unchanged; }
# A legal slide from the remembered board: the tile of cell $2 is now in
# cell $1 (the old hole), $2 is empty, nothing else changed, the counter did.
slid() {
  local old_hole=$1 new_hole=$2
  [ "$(hole_cell)" = "$new_hole" ] && is_neighbour "$old_hole" "$new_hole" \
    && [ "${cells_shape[old_hole]}" = "${before_shape[new_hole]}" ] \
    && others_unchanged "$old_hole" "$new_hole" && [ "$counter_sig" != "$before_counter" ]
}
# reads_slid WINDOW OLD_HOLE NEW_HOLE: the board read again shows that slide.
reads_slid() { read_board "$1"; slid "$2" "$3"; }

check_click_moves() {
  local main=$1 hole target far k
  read_board "$main"
  hole=$(hole_cell)
  check "the board shows exactly one empty cell" [ "$hole" -ge 0 ]
  [ "$hole" -ge 0 ] || return 0
  target=$(neighbours "$hole" | head -n 1)  # above, or else left of it
  remember_board
  click_at "$main" "$(cell_x "$target")" "$(cell_y "$target")"
  check "a click on the tile beside the hole slides it there and counts" wait_for "$e2e_patience" reads_slid "$main" "$hole" "$target"
  hole=$(hole_cell)
  far=
  for k in $(seq 0 15); do
    if [ "$k" != "$hole" ] && ! is_neighbour "$hole" "$k"; then far=$k; break; fi
  done
  remember_board
  click_at "$main" "$(cell_x "$far")" "$(cell_y "$far")"
  events_handled "$main"
  read_board "$main"
  check "a click on a tile away from the hole moves nothing, counts nothing" \
    eval 'board_unchanged && [ "$counter_sig" = "$before_counter" ]'
}

check_tile_keys() {
  local main=$1 hole key moved=() expected
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  xdotool key Num_Lock  # keypad digits, as a player has them
  point_away
  read_board "$main"
  hole=$(hole_cell)
  [ "$hole" -ge 0 ] || { fail "tile keys: no single empty cell to start from"; return 0; }
  remember_board
  local start_sig=("${cells_sig[@]}")
  expected=$(neighbours "$hole" | wc -l)
  for key in 1 2 3 4 5 6 7 8 9 0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_0 z; do
    xdotool key "$key"
    events_handled "$main"
    read_board "$main"
    board_unchanged && continue
    moved+=("$key")
    check "key $key slides its tile beside the hole into it" slid "$hole" "$(hole_cell)"
    remember_board
    before_sig=("${start_sig[@]}")
    xdotool key "$key"
    check "key $key again slides the tile back" wait_for "$e2e_patience" reads_unchanged "$main"
  done
  check "exactly the keys of the $expected tiles beside the hole move them (moved: ${moved[*]:-none})" \
    [ "${#moved[@]}" -eq "$expected" ]
  case " ${moved[*]:-} " in
    *" KP_6 "* | *" KP_0 "* | *" z "*) fail "keypad 6, keypad 0 and z must move no tile" ;;
  esac
}

# The server's keyboard layouts are $1 (comma-separated, as setxkbmap takes them).
layouts_are() { [ "$(setxkbmap -query | sed -n 's/^layout: *//p')" = "$1" ]; }

# check_layout_accelerator WINDOW LAYOUTS KEY WHAT: with the layouts LAYOUTS
# (the first one on), the key of keysym KEY must open the Options window.
check_layout_accelerator() {
  local main=$1 layouts=$2 key=$3 what=$4
  setxkbmap -layout "$layouts"
  wait_for "$e2e_patience" layouts_are "$layouts" || true
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  known_windows=$(visible_windows)
  xdotool key "$key"
  dialog=
  wait_for "$e2e_patience" new_window_appears || true
  check "$what" [ -n "$dialog" ]
  if [ -n "$dialog" ]; then
    wait_painted "$dialog" || true
    click_at "$dialog" 220 14
    wait_for "$e2e_patience" window_gone "$dialog" || true
  fi
  setxkbmap -layout us
}

# pixel SHOT X Y: the colour at x y, as "srgb(r,g,b)".
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info: | sed 's/^srgba\?(\([0-9]*,[0-9]*,[0-9]*\).*/srgb(\1)/'; }
# darkest SHOT GEOMETRY: the grey level, 0 to 255, of the darkest pixel there.
darkest() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:round(minima*255)]' info:; }

# On a dark desktop (GTK's dark Adwaita through Qt's GTK theme) every window
# keeps its light look: the command bar's grey face under the blue captions,
# and About's notice and contact line dark on white.
check_dark_desktop() {
  local config=$e2e_tmp/config-dark main about
  mkdir -p "$config"
  QT_DEBUG_PLUGINS=1 QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark start_game "$game" "$config"
  main=$game_window
  check "dark desktop: Qt's GTK theme is in use" grep -q 'platformthemes/libqgtk3' "$e2e_tmp/game.log"
  point_away
  shot "$main" "$shots/main-dark.png"
  check "dark desktop: the command bar keeps its grey face" \
    [ "$(pixel "$shots/main-dark.png" 91 48)" = "srgb(240,240,240)" ]
  check "dark desktop: the board keeps its grey face" \
    [ "$(pixel "$shots/main-dark.png" 12 76)" = "srgb(240,240,240)" ]
  open_dialog "$main" 200 14
  if [ -z "$dialog" ]; then fail "dark desktop: \"?\" opens About"; else
    about=$dialog
    point_away
    shot "$about" "$shots/about-dark.png"
    check "dark desktop: About's notice is dark on white" \
      eval '[ "$(pixel "$shots/about-dark.png" 226 234)" = "srgb(255,255,255)" ] && [ "$(darkest "$shots/about-dark.png" 190x13+16+228)" -lt 80 ]'
    check "dark desktop: About's \"E-mail:\" is dark on white" [ "$(darkest "$shots/about-dark.png" 31x13+16+248)" -lt 80 ]
    click_at "$about" 220 14
    wait_for "$e2e_patience" window_gone "$about" || true
  fi
  kill -TERM "$game_pid"
  wait_game_exit 10 || fail "dark desktop: the game ends on SIGTERM"
}


# check_quick_double_click MAIN: a quick double-click on the strip neither
# maximises the window nor leaves it following the pointer: the move each
# press asks for is called off by its release.
check_quick_double_click() {
  local main=$1 x y
  read -r x y < <(window_position "$main")
  point_at "$main" 150 12
  xdotool click --repeat 2 --delay 80 1
  # A window left following the pointer goes along with it, and no hint
  # under the pointer reaches the status bar meanwhile.
  point_away
  if events_handled "$main" 2>/dev/null && moved_by "$main" "$x" "$y" 0 0; then
    pass "after a quick double-click on the strip the window stays put"
  else
    fail "after a quick double-click on the strip the window followed the pointer (to $(window_position "$main"))"
    # Escape ends the window manager's move and puts the window back.
    xdotool key Escape
    events_handled "$main" || true
  fi
  check "a double-click on the strip does not maximise" \
    eval '[ "$(window_geometry "$main" | cut -d" " -f3,4)" = "259 387" ] && moved_by "$main" "$x" "$y" 0 0'
}

check_drags() {
  local main=$1 x y
  read -r x y < <(window_position "$main")
  # The first drag since start: the window must follow the pointer from where
  # it stands, not jump.
  drag "$main" 150 12 40 30 1
  check "the first left-button drag on the strip moves the window by the drag" wait_for "$e2e_patience" moved_by "$main" "$x" "$y" 40 30
  read -r x y < <(window_position "$main")
  drag "$main" 150 12 -40 30 1
  check "a left-button drag on the strip moves the window by the drag" wait_for "$e2e_patience" moved_by "$main" "$x" "$y" -40 30
  read -r x y < <(window_position "$main")
  drag "$main" 40 14 -30 -20 1
  check "a left-button drag on the title moves the window by the drag" wait_for "$e2e_patience" moved_by "$main" "$x" "$y" -30 -20
  read -r x y < <(window_position "$main")
  drag "$main" 150 12 40 30 3
  events_handled "$main"
  check "a right-button drag on the strip does not move the window" moved_by "$main" "$x" "$y" 0 0
  drag "$main" 150 12 40 30 2
  events_handled "$main"
  check "a middle-button drag on the strip does not move the window" moved_by "$main" "$x" "$y" 0 0
  check_quick_double_click "$main"
  click_at "$main" 222 14
  check "\"_\" minimises the window" wait_for "$e2e_patience" sh -c "xprop -id $main WM_STATE | grep -q Iconic"
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  wait_for "$e2e_patience" sh -c "xprop -id $main WM_STATE | grep -q Normal" || true
}

# The store file holds all 23 values of the key, in regedit's UTF-16LE.
has_23_values() {
  local text name
  text=$(reg_text "$1")
  for name in User{1..10} Num{1..10} TrueColor FalseColor LngNum; do
    grep -q "^\"$name\"=" <<<"$text" || return 1
  done
  [ "$(grep -c '^"[A-Za-z0-9]*"=' <<<"$text")" -eq 23 ]
}

check_close_saves() {
  local main=$1 reg=$2
  click_at "$main" 244 14
  if ! wait_game_exit 10; then fail "the close button ends the program"; return 0; fi
  check "the close button ends the program with status 0" [ "$game_status" -eq 0 ]
  check "the store file is UTF-16LE with a byte-order mark" has_utf16_bom "$reg"
  check "the store file holds the 23 values" has_23_values "$reg"
  check "the store file keeps language 1" reg_has "$reg" '"LngNum"=dword:00000001'
}

check_sigterm_saves() {
  local main=$1 reg=$2 hole
  read_board "$main"
  hole=$(hole_cell)
  if [ "$hole" -ge 0 ]; then
    local target
    target=$(neighbours "$hole" | head -n 1)
    remember_board
    click_at "$main" "$(cell_x "$target")" "$(cell_y "$target")"
    wait_for "$e2e_patience" reads_slid "$main" "$hole" "$target" || notice "the move before SIGTERM did not show"
  fi
  kill -TERM "$game_pid"
  if ! wait_game_exit 10; then fail "SIGTERM ends the program"; return 0; fi
  check "SIGTERM ends the program with status 0" [ "$game_status" -eq 0 ]
  check "SIGTERM saved: the hand-written UTF-8 file is now UTF-16LE" has_utf16_bom "$reg"
  check "SIGTERM saved all 23 values" has_23_values "$reg"
  check "SIGTERM saved the language, English" reg_has "$reg" '"LngNum"=dword:00000002'
  check "SIGTERM saved the hand-written record" \
    eval 'reg_has "$reg" "\"User1\"=\"Тестер\"" && reg_has "$reg" "\"Num1\"=\"42\""'
}

# At device pixel ratios 1.5 and 2 the layout keeps its logical places: the
# window is the main window's size times the ratio. A screenshot is kept
# for each, to be looked at.
check_scaled() {
  local ratio=$1 width=$2 height=$3 config=$e2e_tmp/config-x$1
  mkdir -p "$config"
  QT_SCALE_FACTOR=$ratio start_game "$game" "$config"
  check "at ratio $ratio the window is $width x $height" \
    [ "$(window_geometry "$game_window" | cut -d' ' -f3,4)" = "$width $height" ]
  check "at ratio $ratio the window's top, its strip, is on the screen" \
    [ "$(window_geometry "$game_window" | cut -d' ' -f2)" -ge 0 ]
  point_away
  shot "$game_window" "$shots/main-x$ratio.png"
  kill -TERM "$game_pid"
  wait_game_exit 10 || fail "at ratio $ratio the game ends on SIGTERM"
}

# The keyboard's focus as a sighted player meets it, in a game of its own
# for each way in: Tab then Space, and Tab three times then Enter. Tab draws
# the focus it moves; once a click has hidden it again, the window looks as
# at the start and the key changes nothing (the buttons Tab reaches close,
# minimise or start anew: a key must not press one unseen).
look_of() { import -window "$1" png:- | convert png:- -format '%#' info:; }
only_window_is() { [ "$(visible_windows)" = "$1" ]; }
check_focus_keys() {
  local game=$1 config=$2 tabs key start drawn
  for tabs_key in "1 space" "3 Return"; do
    read -r tabs key <<<"$tabs_key"
    mkdir -p "$config"
    start_game "$game" "$config"
    local main=$game_window
    xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
    point_away
    start=$(look_of "$main")
    for _ in $(seq "$tabs"); do xdotool key Tab; done
    wait_painted "$main"
    drawn=$(look_of "$main")
    check "Tab $tabs times draws the focus on the button it reached" [ "$drawn" != "$start" ]
    click_at "$main" 60 328  # the counter's label, which does nothing
    point_away
    check "a click hides the focus again: the window looks as at the start" \
      wait_for "$e2e_patience" eval '[ "$(look_of "$main")" = "$start" ]'
    xdotool key "$key"
    events_handled "$main"
    check "Tab $tabs times, a click, then $key: nothing opens, closes or changes" \
      eval 'only_window_is "$main" && [ "$(look_of "$main")" = "$start" ]'
    kill -TERM "$game_pid"
    wait_game_exit 10 || fail "the game ends on SIGTERM after the focus checks"
  done
}
