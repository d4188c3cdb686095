#!/usr/bin/env bash
# End-to-end test of the built game in a real X server (Xvfb with openbox):
# acts through the server as a player would, with xdotool, and looks at the
# screen with ImageMagick. Writes screenshots of every window, in Russian and
# English, of the main window and About on a dark desktop, and of the main
# window at device pixel ratios 1.5 and 2, to
# build/e2e/screenshots/. With --update-docs it also puts the
# Russian main window into docs/main-window.png. Ends by timing the close
# and by ending the X server under the game.
set -euo pipefail
cd "$(dirname "$0")/.."
update_docs=false
[ "${1:-}" = --update-docs ] && update_docs=true

tools/deps.sh test
cmake --preset dev >/dev/null
cmake --build --preset dev --target kvadron empty_window >/dev/null
game=$PWD/build/dev/bin/kvadron
shots=$PWD/build/e2e/screenshots
# Only this run's pictures: windows/ holds those of the Windows program.
mkdir -p "$shots" && find "$shots" -maxdepth 1 -type f -name '*.png' -delete

. tools/e2e/lib.sh
. tools/e2e/checks.sh
. tools/e2e/ending.sh
trap e2e_cleanup EXIT
start_x

echo "e2e: Russian, a new player"
config_ru=$e2e_tmp/config-ru
mkdir -p "$config_ru"
start_game "$game" "$config_ru"
main=$game_window
check_frame "$main"
check_title "$main" "Квадрон v3.3"
point_away
shot "$main" "$shots/main-ru.png"
if $update_docs; then mkdir -p docs && cp "$shots/main-ru.png" docs/main-window.png; fi
check_hints "$main"
check_hints_under_dialog "$main"
shoot_dialogs "$main" ru
check_click_moves "$main"
check_tile_keys "$main"
check_layout_accelerator "$main" us,ru r "US + Russian layouts, US on: the R key, К, opens the options"
check_layout_accelerator "$main" us,ru alt+r "US + Russian layouts, US on: Alt with the R key opens them too"
check_drags "$main"
check_close_saves "$main" "$config_ru/Norvane/kvadron.reg"
check_focus_keys "$game" "$e2e_tmp/config-focus"

echo "e2e: English, records written by hand, ended by SIGTERM"
config_en=$e2e_tmp/config-en
mkdir -p "$config_en/Norvane"
reg_en=$config_en/Norvane/kvadron.reg
# A hand-written key: UTF-8, LF line ends, only three values of the 23.
printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\SOFTWARE\Norvane\Квадрон v3.0]' \
  '"LngNum"=dword:00000002' '"User1"="Тестер"' '"Num1"="42"' >"$reg_en"
start_game "$game" "$config_en"
main=$game_window
check_title "$main" "Kvadron v3.3"
point_away
shot "$main" "$shots/main-en.png"
shoot_dialogs "$main" en
check_layout_accelerator "$main" ru,us Cyrillic_shcha "Russian + US layouts, Russian on: the O key opens the options"
check_sigterm_saves "$main" "$reg_en"

echo "e2e: a dark desktop"
check_dark_desktop

echo "e2e: high-DPI screens"
check_scaled 1.5 389 581
check_scaled 2 518 774

check "a screen reader plays a board to solved (AT-SPI)" tools/e2e/atspi.sh "$game"
check "a blind player hears every move and dialog through Orca, in Russian and English" tools/e2e/orca.sh "$game"

echo "e2e: the close, timed; the display connection lost"
bench_close "$game" "$PWD/build/dev/bin/empty_window"
check_lost_display_saves "$game"  # ends the X server: the last check

e2e_summary e2e
