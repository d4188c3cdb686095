#!/usr/bin/env bash
# End-to-end test of the Windows program under Wine, in a real X server
# (Xvfb with openbox), acting as a player would with xdotool, as
# tools/test-e2e.sh does on Linux; the records key is read back from Wine's
# registry with regedit. Then the zip's folder is run from a folder with a
# Cyrillic name and ended by a session end, and the installer is installed,
# started and uninstalled: silently in English, then clicked through in
# Russian, its texts read through Wine (tools/e2e/wintext.c). Screenshots of
# every window go to build/e2e/screenshots/windows/. Needs the mingw build and its packages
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

# --- The installer, read and clicked as a player would --------------------------
# wintext.exe (tools/e2e/wintext.c) prints what Wine's windows say: a line
# "window<TAB>title" for each top-level, then one a control: class, kind,
# screen rectangle, text.
wintext=$e2e_tmp/wintext.exe
x86_64-w64-mingw32-gcc -municode -O1 -o "$wintext" tools/e2e/wintext.c
window_texts() { "$wine" "$wintext" 2>/dev/null; }
# controls_of TITLE: the controls of the first visible window so titled
# (the start of its title), as wintext.exe prints them.
controls_of() {
  window_texts | T=$1 awk -F'\t' '
    $1 == "window" { on = !seen && index($2, ENVIRON["T"]) == 1; if (on) seen = 1; next } on'
}
# showing TITLE KIND TEXT: that window shows a control of that kind
# ("label", "button", "checked", ...) with exactly that text (\n for a newline).
showing() {
  controls_of "$1" | K=$2 T=$3 awk -F'\t' '$2 == ENVIRON["K"] && $7 == ENVIRON["T"] {found = 1} END {exit !found}'
}
# press TITLE TEXT: clicks that window's enabled push button with that text.
# The pointer comes from a point beside it: Wine hands a button that has just
# appeared under a pointer that has not moved no click.
press() {
  local line x y w h
  line=$(controls_of "$1" | T=$2 awk -F'\t' '$2 == "button" && $7 == ENVIRON["T"]' | head -n 1)
  [ -n "$line" ] || { echo "no button \"$2\" in \"$1\"" >&2; return 1; }
  IFS=$'\t' read -r _ _ x y w h _ <<<"$line"
  pointer_to $((x + w / 2 - 4)) $((y + h / 2 - 2))
  pointer_to $((x + w / 2)) $((y + h / 2))
  xdotool click 1
}
# go TITLE TEXT: presses the button, counting a failure when it cannot.
go() { press "$@" || fail "the button \"$2\" in \"$1\" can be pressed"; }
# x_window TITLE: the X window of the first visible window so titled (Wine
# maps one for its client area, where wintext.exe places it); x_frame
# WINDOW: the window manager's frame around it, title bar included.
x_window() {
  local origin candidate
  origin=$(window_texts | T=$1 awk -F'\t' '$1 == "window" && index($2, ENVIRON["T"]) == 1 {print $3, $4; exit}')
  for candidate in $(xdotool search --onlyvisible --name "^$1" 2>/dev/null); do
    [ "$(window_position "$candidate")" = "$origin" ] && { echo "$candidate"; return 0; }
  done
  return 1
}
x_frame() { xwininfo -tree -id "$1" | awk '/Parent window id/ {print $4}'; }

# shoot_page TITLE FILE: waits for the window's picture to settle and takes
# it with its frame; sets page_controls (wintext.exe's lines) and page_file.
shoot_page() {
  local window frame
  window=$(x_window "$1")
  [ -n "$window" ] || { echo "no window \"$1\"" >&2; return 1; }
  wait_painted "$window" || true
  frame=$(x_frame "$window")
  import -window "$frame" "$2"
  read -r page_x page_y < <(window_position "$frame")
  page_controls=$(controls_of "$1")
  page_file=$2
}
# texts_cut: the labels and check boxes of the page last shot whose text has
# ink in the control's last pixel column, that is runs into its right edge
# and is cut there.
texts_cut() {
  local kind x y w h text darkest
  while IFS=$'\t' read -r _ kind x y w h text; do
    case $kind in label | check | checked) ;; *) continue ;; esac
    [ -n "$text" ] || continue
    darkest=$(convert "$page_file" -crop "1x$h+$((x - page_x + w - 1))+$((y - page_y))" +repage \
                -colorspace Gray -format '%[fx:minima]' info:)
    awk -v d="$darkest" 'BEGIN {exit !(d < 0.5)}' && echo "cut: $text"
  done <<<"$page_controls"
  return 0
}
# not_russian: the page's texts with letters but not one Cyrillic letter,
# but for NSIS's own name in the corner.
not_russian() {
  awk -F'\t' '$2 ~ /^(label|button|check|checked)/ && $7 ~ /[A-Za-z]/ && $7 !~ /[А-Яа-яЁё]/ &&
              $7 !~ /^Nullsoft Install System/ {print "not Russian: " $7}' <<<"$page_controls"
}
nothing_printed() { [ -z "$("$@")" ] || { "$@"; return 1; }; }

# check_page TITLE NAME KIND TEXT: waits for the page that shows TEXT, takes
# it to installer-NAME.png and checks that its texts are Russian and whole.
check_page() {
  local title=$1 name=$2
  if ! wait_for "$e2e_patience" showing "$title" "$3" "$4"; then
    fail "$name: the window \"$title\" shows \"$4\""
    window_texts >&2
    return 0
  fi
  pass "$name: the window \"$title\" shows \"$4\""
  shoot_page "$title" "$shots/installer-$name.png" || { fail "$name: a screenshot of the window"; return 0; }
  check "$name: every text is Russian" nothing_printed not_russian
  check "$name: no text is cut at the right edge" nothing_printed texts_cut
}

# setup_ends: the installer started as setup_pid ends within 30 s; sets setup_status.
setup_ends() { game_pid=$setup_pid; setup_status=-1; wait_game_exit 30 && setup_status=$game_status; }

# The game started from the finish page: sets game_window and game_pid.
started_game_shows() { game_window=$(xdotool search --onlyvisible --name '^Квадрон v3\.3$' 2>/dev/null | head -n 1); [ -n "$game_window" ]; }

setup=$(ls "$build"/packages/kvadron-*-windows-x64.exe)
programs="$WINEPREFIX/drive_c/Program Files/Kvadron"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Квадрон 3.3"
uninstall_key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kvadron'
vendor_key='HKEY_LOCAL_MACHINE\Software\Norvane'
check_removed() {
  check "$1: the installed files are gone" wait_for 30 eval '[ ! -e "$programs/kvadron.exe" ]'
  check "$1: the Start-menu folder is gone" wait_for 10 eval '[ ! -e "$start_menu" ]'
  check "$1: the entry in the list of programs is gone" eval '! "$wine" reg query "$uninstall_key" >/dev/null 2>&1'
  check "$1: no $vendor_key is left" eval '! "$wine" reg query "$vendor_key" >/dev/null 2>&1'
  check "$1: the player's records key stays" eval 'export_key "$e2e_tmp/key.reg" && has_23_values "$e2e_tmp/key.reg"'
}

echo "e2e-windows: the installer in English, silent"
check "a silent install (/S) succeeds" quietly "$wine" "$setup" /S
check "it installs kvadron.exe and its DLLs into Program Files" \
  eval '[ -f "$programs/kvadron.exe" ] && [ -f "$programs/Qt6Widgets.dll" ] && [ -f "$programs/platforms/qwindows.dll" ]'
check "it adds the game and its uninstaller to the Start menu, named in English" \
  eval '[ -f "$start_menu/Квадрон.lnk" ] && [ -f "$start_menu/Uninstall Квадрон.lnk" ]'
check "it registers its uninstaller in the list of programs, as Квадрон 3.3, in English (1033)" \
  eval '"$wine" regedit /E "$(winpath "$e2e_tmp/uninstall.reg")" "$uninstall_key" >/dev/null 2>&1 &&
        reg_has "$e2e_tmp/uninstall.reg" "\"DisplayName\"=\"Квадрон 3.3\"" &&
        reg_has "$e2e_tmp/uninstall.reg" "\"InstallerLanguage\"=dword:00000409" &&
        reg_text "$e2e_tmp/uninstall.reg" | grep -q "^\"UninstallString\"=.*Uninstall.exe"'
reset_key
set_language 2
start_wine_game "$programs/kvadron.exe"
check_title "$game_window" "Kvadron v3.3"
close_by_x "$game_window" 2

echo "e2e-windows: the installer in English over the installed copy"
"$wine" "$setup" >/dev/null 2>&1 &
setup_pid=$!
e2e_pids+=("$setup_pid")
check "it asks, in English, whether to uninstall the installed copy first" wait_for "$e2e_patience" \
  showing "Квадрон 3.3 Setup" label 'Квадрон 3.3 is already installed.\n\nDo you want to uninstall the installed version before installing this one?'
check "with Yes, No and Cancel" eval 'showing "Квадрон 3.3 Setup" button "&Yes" && showing "Квадрон 3.3 Setup" button "&No" &&
                                      showing "Квадрон 3.3 Setup" button Cancel'
go "Квадрон 3.3 Setup" Cancel
check "Cancel ends the installer" setup_ends
check "with status 2 (stopped before its pages), the installed copy untouched" eval '[ "$setup_status" -eq 2 ] && [ -f "$programs/kvadron.exe" ]'

# The uninstaller copies itself away and runs from there: wait for the files.
"$wine" "$programs/Uninstall.exe" /S >/dev/null 2>&1 || true
check_removed "the silent uninstall"

echo "e2e-windows: the installer in Russian, page by page"
# A Russian Windows: Wine takes the user's language from the locale.
ru=(env LC_ALL=ru_RU.UTF-8)
setup_ru=("${ru[@]}" "$wine" "$setup")
title_ru="Установка Квадрон 3.3"
reset_key
"${setup_ru[@]}" >/dev/null 2>&1 &
e2e_pids+=($!)
check_page "$title_ru" ru-1-welcome label "Вас приветствует мастер установки Квадрон 3.3"
check "ru-1-welcome: with the installer's own text" \
  showing "$title_ru" label 'Эта программа установит Квадрон 3.3\nна ваш компьютер.\n\nНажмите кнопку "Далее" для продолжения.'
go "$title_ru" "&Далее >"
check_page "$title_ru" ru-2-licence button "Принима&ю"
go "$title_ru" "Принима&ю"
check_page "$title_ru" ru-3-folder label \
  'Программа установит Квадрон 3.3 в указанную папку.\nЧтобы выбрать другую папку, нажмите кнопку "Обзор" и укажите её.\n\nНажмите кнопку "Далее" для продолжения.'
go "$title_ru" "&Далее >"
check_page "$title_ru" ru-4-start-menu label 'Папка в меню "Пуск"'
go "$title_ru" "&Установить"
check_page "$title_ru" ru-5-finish checked "&Запустить Квадрон 3.3"
check "the Start menu holds the game and \"Удалить Квадрон\"" \
  eval '[ -f "$start_menu/Квадрон.lnk" ] && [ -f "$start_menu/Удалить Квадрон.lnk" ]'
check "the uninstall entry keeps the installer's language, Russian (1049)" \
  eval '"$wine" regedit /E "$(winpath "$e2e_tmp/uninstall.reg")" "$uninstall_key" >/dev/null 2>&1 &&
        reg_has "$e2e_tmp/uninstall.reg" "\"InstallerLanguage\"=dword:00000419"'
go "$title_ru" "&Готово"
if wait_for 30 started_game_shows; then
  pass "Готово with \"Запустить\" ticked starts the game"
  check_title "$game_window" "Квадрон v3.3"
  game_pid=$(window_property "$game_window" _NET_WM_PID || true)
  e2e_pids+=("$game_pid")
  point_at "$game_window" 240 12
  click_at "$game_window" 244 14
  check "X ends the game started by the installer" wait_for 15 eval '[ ! -e "/proc/$game_pid" ]'
  check "and it saved the 23 values" eval 'export_key "$e2e_tmp/key.reg" && has_23_values "$e2e_tmp/key.reg"'
else
  fail "Готово with \"Запустить\" ticked starts the game"
fi

echo "e2e-windows: the uninstaller in Russian, on an English system"
title_un="Удаление Квадрон 3.3"
"$wine" "$programs/Uninstall.exe" >/dev/null 2>&1 &
check_page "$title_un" ru-6-uninstall button "Уд&алить"
go "$title_un" "Уд&алить"
check_page "$title_un" ru-7-uninstalled label "Удаление завершено"
go "$title_un" "&Закрыть"
check_removed "the uninstaller"

echo "e2e-windows: the installer in Russian over the installed copy"
check "a silent Russian install succeeds" quietly "${setup_ru[@]}" /S
"${setup_ru[@]}" >/dev/null 2>&1 &
setup_pid=$!
e2e_pids+=("$setup_pid")
check_page "$title_ru" ru-8-reinstall label 'Квадрон 3.3 уже установлен.\n\nУдалить установленную версию перед установкой новой?'
check "with Да, Нет and Отмена" eval 'showing "$title_ru" button "&Да" && showing "$title_ru" button "&Нет" &&
                                     showing "$title_ru" button Отмена'
go "$title_ru" "&Да"
check "Да uninstalls the installed copy, then the installer's pages show" \
  eval 'wait_for "$e2e_patience" showing "$title_ru" label "Вас приветствует мастер установки Квадрон 3.3" &&
        [ ! -e "$programs/kvadron.exe" ] && ! "$wine" reg query "$uninstall_key" >/dev/null 2>&1'
go "$title_ru" "Отмена"
check_page "$title_ru" ru-9-cancel label "Вы действительно хотите отменить установку Квадрон 3.3?"
go "$title_ru" "&Да"
check "Отмена, Да ends the installer" setup_ends
check "as cancelled by the player (status 1)" [ "$setup_status" -eq 1 ]

e2e_summary e2e-windows
