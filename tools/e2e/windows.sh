#!/usr/bin/env bash
# End-to-end test of the Windows program under Wine, in a real X server
# (Xvfb with openbox), acting as a player would with xdotool, as
# tools/test-e2e.sh does on Linux; the records key is read back from Wine's
# registry with regedit. Then the zip's folder is run from a folder with a
# Cyrillic name and ended by a session end, and the installer is installed,
# started and uninstalled. Screenshots of every window go to
# build/e2e/screenshots/windows/. Needs the mingw build and its packages
# (tools/test-windows.sh makes them) and a booted prefix in $WINEPREFIX.
set -euo pipefail
cd "$(dirname "$0")/../.."
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
build=$PWD/build/mingw
game=$build/bin/kvadron.exe
shots=$PWD/build/e2e/screenshots/windows
# The name-entry window's pictures come from its window test, run before.
mkdir -p "$shots" && find "$shots" -maxdepth 1 -type f -name '*.png' ! -name 'input-*' -delete
: "${WINEPREFIX:?the prefix tools/test-windows.sh boots}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

. tools/e2e/lib.sh
. tools/e2e/checks.sh
trap 'e2e_cleanup; "$wineserver" -k 2>/dev/null || true' EXIT

key='HKEY_CURRENT_USER\Software\Norvane\Квадрон v3.0'
# A Windows path for a Linux one: Wine's drive Z: is the root.
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
reset_key() { "$wine" reg delete "$key" /f >/dev/null 2>&1 || true; }
set_language() { "$wine" reg add "$key" /v LngNum /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
# export_key FILE: the key as regedit exports it (UTF-16LE .reg), or no file.
export_key() {
  rm -f "$1"
  "$wine" regedit /E "$(winpath "$1")" "$key" >/dev/null 2>&1 || true
  [ -s "$1" ]
}

# start_wine_game EXE: starts it under Wine; sets game_pid and game_window.
start_wine_game() {
  point_away  # a window mapped under the pointer would show a hover
  "$wine" "$1" >"$e2e_tmp/game.log" 2>&1 &
  game_pid=$!
  e2e_pids+=("$game_pid")
  game_window=
  wait_for 30 game_window_appears || { echo "the game showed no window" >&2; cat "$e2e_tmp/game.log" >&2; return 1; }
  game_window=$(visible_windows | head -n 1)
  sleep 0.5
}

# Wine maps a frameless Qt window as an undecorated top-level; openbox adds
# no frame to it.
check_wine_frame() {
  local window=$1 client frame
  client=$(window_geometry "$window")
  frame=$(window_geometry "$window" -frame)
  check "main window is 259 x 387" [ "$(cut -d' ' -f3,4 <<<"$client")" = "259 387" ]
  check "no frame of Wine's or the window manager's (frame geometry = window geometry)" [ "$client" = "$frame" ]
  check "the window asks for no decorations" no_decorations_or_unmanaged "$window"
}
no_decorations_or_unmanaged() {
  [ "$(xwininfo -id "$1" | awk '/Override Redirect State/ {print $4}')" = yes ] || no_decorations "$1"
}

# close_by_x WINDOW LANGUAGE: clicks X; checks status 0, the 23 values in the
# registry and the language number saved.
close_by_x() {
  local main=$1 language=$2 started ended
  point_at "$main" 244 14
  started=$(date +%s%N)
  xdotool click 1
  if ! wait_game_exit 15; then fail "X ends the program"; return 0; fi
  ended=$(date +%s%N)
  notice "X to the end of the process: $(((ended - started) / 1000000)) ms"
  check "X ends the program with status 0" [ "$game_status" -eq 0 ]
  check "the 23 values are in Wine's registry" eval 'export_key "$e2e_tmp/key.reg" && has_23_values "$e2e_tmp/key.reg"'
  check "the registry keeps language $language" reg_has "$e2e_tmp/key.reg" "\"LngNum\"=dword:0000000$language"
}

echo "e2e-windows: the executable"
objdump=x86_64-w64-mingw32-objdump
check "kvadron.exe is a GUI program (no console window)" \
  eval '"$objdump" -p "$game" | grep "^Subsystem.*(Windows GUI)" >/dev/null'
# Resource types 3 and 14: the icon's images and the icon group Explorer shows.
check "kvadron.exe carries its icon" \
  eval '"$objdump" -p "$game" | sed -n "/Resource Directory section/,/^$/p" | grep -q "Entry: ID: 0x00000e"'

start_x

echo "e2e-windows: Russian, a new player"
reset_key
start_wine_game "$game"
main=$game_window
check_wine_frame "$main"
check_title "$main" "Квадрон v3.3"
point_away
shot "$main" "$shots/main-ru.png"
check_hints "$main"
check_hints_under_dialog "$main"
shoot_dialogs "$main" ru
check_click_moves "$main"
check_tile_keys "$main"
check_drags "$main"
close_by_x "$main" 1

echo "e2e-windows: English from the language file beside the exe"
reset_key
set_language 2
start_wine_game "$game"
main=$game_window
check_title "$main" "Kvadron v3.3"
point_away
shot "$main" "$shots/main-en.png"
shoot_dialogs "$main" en
close_by_x "$main" 2

echo "e2e-windows: the zip, unpacked into a folder with a Cyrillic name, ended by a session end"
zip=$(ls "$build"/packages/kvadron-*-windows-x64.zip)
folder="$e2e_tmp/Иван Петров"
mkdir -p "$folder"
quietly unzip -q "$zip" -d "$folder"
unpacked=$(ls -d "$folder"/kvadron-*/)
check "the zip holds kvadron.exe, Qt, its plugins, the runtime, the fonts and the licences" \
  eval 'for f in kvadron.exe languages.ini Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
           styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
           fonts/LiberationSans-Bold.ttf translations/qtbase_ru.qm LICENSE.txt THIRD-PARTY.txt licenses/Qt-LGPL-3.0.txt \
           licenses/gcc-runtime-copyright.txt licenses/mingw-w64-copyright.txt \
           licenses/Liberation-fonts-copyright.txt; do [ -s "$unpacked/$f" ] || { echo "missing $f"; exit 1; }; done'
reset_key
set_language 2
start_wine_game "$unpacked/kvadron.exe"
main=$game_window
check_title "$main" "Kvadron v3.3"
# The session ends: wineboot sends WM_QUERYENDSESSION and WM_ENDSESSION.
"$wine" wineboot --end-session >/dev/null 2>&1 || true
if wait_game_exit 15; then
  check "the session end ends the program with status 0" [ "$game_status" -eq 0 ]
  check "the session end saved the 23 values" eval 'export_key "$e2e_tmp/key.reg" && has_23_values "$e2e_tmp/key.reg"'
  check "the session end kept language 2" reg_has "$e2e_tmp/key.reg" '"LngNum"=dword:00000002'
else
  fail "the session end ends the program"
fi

echo "e2e-windows: the installer"
setup=$(ls "$build"/packages/kvadron-*-windows-x64.exe)
programs="$WINEPREFIX/drive_c/Program Files/Kvadron"
uninstall_key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kvadron'
check "a silent install (/S) succeeds" quietly "$wine" "$setup" /S
check "it installs kvadron.exe and its DLLs into Program Files" \
  eval '[ -f "$programs/kvadron.exe" ] && [ -f "$programs/Qt6Widgets.dll" ] && [ -f "$programs/platforms/qwindows.dll" ]'
check "it adds a Start-menu entry" \
  eval 'find "$WINEPREFIX/drive_c" -path "*Start Menu/Programs/*" -name "Квадрон.lnk" | grep -q .'
check "it registers its uninstaller in the list of programs, as Квадрон 3.3" \
  eval '"$wine" regedit /E "$(winpath "$e2e_tmp/uninstall.reg")" "$uninstall_key" >/dev/null 2>&1 &&
        reg_has "$e2e_tmp/uninstall.reg" "\"DisplayName\"=\"Квадрон 3.3\"" &&
        reg_text "$e2e_tmp/uninstall.reg" | grep -q "^\"UninstallString\"=.*Uninstall.exe"'
reset_key
set_language 2
start_wine_game "$programs/kvadron.exe"
check_title "$game_window" "Kvadron v3.3"
close_by_x "$game_window" 2
# The uninstaller copies itself away and runs from there: wait for the files.
"$wine" "$programs/Uninstall.exe" /S >/dev/null 2>&1 || true
check "the uninstaller removes the installed files" wait_for 30 eval '[ ! -e "$programs/kvadron.exe" ]'
check "the uninstaller removes its entry from the list of programs" \
  eval '! "$wine" reg query "$uninstall_key" >/dev/null 2>&1'
check "the uninstaller keeps the player's records key" \
  eval 'export_key "$e2e_tmp/key.reg" && has_23_values "$e2e_tmp/key.reg"'

e2e_summary e2e-windows
