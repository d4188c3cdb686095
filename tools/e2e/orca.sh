#!/usr/bin/env bash
# The game with a real screen reader: Orca, speaking through speech-dispatcher
# (whose module sounds nothing: what Orca says is timed with espeak-ng from
# its debug file), on a private Xvfb, session bus and
# AT-SPI bus. tools/e2e/orca_play.py plays it from the keyboard and checks
# what Orca said, read from Orca's debug file; in Russian (Orca in a Russian
# locale, in its default desktop layout) and in English (its laptop layout).
# Usage: tools/e2e/orca.sh GAME [LANGUAGE[:LAYOUT]...]   (languages: ru en;
# layouts: desktop laptop; Russian in the desktop layout and English in the
# laptop one by default)
set -euo pipefail
game=$(realpath "$1")
shift
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(ru en)
here=$(cd "$(dirname "$0")" && pwd)

# A session bus of its own, on which Orca starts the AT-SPI bus; the buses'
# notes on what they start are left out. The runtime directory is set
# before the bus starts, so that the AT-SPI bus it starts has its socket
# there, not in a place that other sessions of the same user share.
if [ -z "${KVADRON_ORCA_SESSION:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  set +e
  KVADRON_ORCA_SESSION=1 dbus-run-session -- "$0" "$game" "${languages[@]}" 2>&1 \
    | grep --line-buffered -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon'
  status=${PIPESTATUS[0]}
  set -e
  rm -rf "$XDG_RUNTIME_DIR"
  exit "$status"
fi

. "$here/lib.sh"
trap e2e_cleanup EXIT
start_x

# A home and XDG directories of its own: Orca's settings, the speech
# server's socket and the sound configuration stay inside.
home=$e2e_tmp/home
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/orca" "$XDG_CACHE_HOME"
# Any other sound goes into ALSA's null device.
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"

# speech-dispatcher on its usual socket in the runtime directory, where Orca
# looks for it.
speechd=$e2e_tmp/speechd
cp -r /etc/speech-dispatcher "$speechd"
# What Orca sends is read from its own debug file and timed with espeak-ng
# there: nothing needs to sound. A module that runs nothing for each text
# keeps the server off the sound device, whose output failed now and then
# as Orca cut one utterance short for the next.
cat >"$speechd/modules/silent.conf" <<'EOF'
GenericExecuteSynth "true"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "ru" "MALE1" "ru"
EOF
# Its audio must open all the same, for the module to load: the null device.
printf '%s\n' 'AudioOutputMethod "alsa"' 'AddModule "silent" "sd_generic" "silent.conf"' 'DefaultModule silent' \
  >>"$speechd/speechd.conf"
start_speech() {
  rm -f "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"
  speech-dispatcher --run-single --timeout 0 --config-dir "$speechd" --log-dir "$e2e_tmp" \
    >"$e2e_tmp/speechd.out" 2>&1 &
  speech_pid=$!
  e2e_pids+=("$speech_pid")
  wait_for 20 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" \
    || { echo "orca: speech-dispatcher did not start" >&2; cat "$e2e_tmp/speechd.out" >&2; exit 1; }
}
# Should the server end all the same, Orca, waiting on it, says nothing
# more: nothing of the game's makes that happen.
speech_failed() { ! kill -0 "$speech_pid" 2>/dev/null; }
stop_speech() {
  kill "$speech_pid" 2>/dev/null || true
  wait "$speech_pid" 2>/dev/null || true
}
start_speech

# Orca: speech on, no braille, in the keyboard layout `$1`: "laptop" (Caps
# Lock is the Orca key, and the keypad's keys reach the game as its tiles 11
# to 15) or "desktop", Orca's default (Insert is the Orca key, and Orca keeps
# the keypad for itself: the player reaches tiles 11 to 15 by the arrows and
# Space, or passes a keypad key on with Orca+BackSpace).
orca_settings() {
  local layout=2 keys='"Caps_Lock", "Shift_Lock"'
  [ "$1" = desktop ] && layout=1 keys='"Insert", "KP_Insert"'
  cat >"$XDG_DATA_HOME/orca/user-settings.conf" <<EOF
{
  "general": {
    "keyboardLayout": $layout,
    "orcaModifierKeys": [$keys],
    "enableSpeech": true,
    "speechServerFactory": "orca.speechdispatcherfactory",
    "enableBraille": false,
    "enableBrailleMonitor": false,
    "firstStart": false
  },
  "profiles": {"default": {"profile": ["Default", "default"]}},
  "pronunciations": {},
  "keybindings": {}
}
EOF
}

# US and Russian layouts, US on, so that a Cyrillic accelerator has its key.
setxkbmap -layout us,ru

# Orca refuses to start while another Orca of the same user runs anywhere
# on the machine: where it can, it runs in a process namespace of its own,
# which shows it only its own processes (and ends them with it).
orca_namespace=()
if unshare --pid --fork --mount-proc --kill-child true 2>/dev/null; then
  orca_namespace=(unshare --pid --fork --mount-proc --kill-child)
fi

# Orca may not answer SIGTERM when it is stuck: then SIGKILL.
stop_orca() {
  kill "$orca_pid" 2>/dev/null || true
  wait_for 10 orca_ended || kill -9 "$orca_pid" 2>/dev/null || true
  wait "$orca_pid" 2>/dev/null || true
}
orca_ended() { [ ! -e "/proc/$orca_pid" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$orca_pid/stat"; }

# One language in one layout: Orca started, the game played, Orca stopped.
play_pair() {
  local pair_status=0
  orca_settings "$layout"
  debug=$e2e_tmp/orca-$lang-$layout.debug
  rm -f "$debug"
  LC_ALL=$locale LANG=$locale "${orca_namespace[@]}" /usr/bin/python3 "$here/orca_launch.py" "$debug" \
    >"$e2e_tmp/orca-$lang-$layout.out" 2>&1 &
  orca_pid=$!
  e2e_pids+=("$orca_pid")
  # Ready once it has said that it is on.
  if ! wait_for 30 grep -aq 'SPEECH OUTPUT' "$debug"; then
    echo "  FAIL Orca did not start speaking"
    tail -n 5 "$debug"
    stop_orca
    return 1
  fi
  rm -rf "$e2e_tmp/$lang-$layout"
  mkdir -p "$e2e_tmp/$lang-$layout"
  KVADRON_ORCA_LAYOUT=$layout /usr/bin/python3 "$here/orca_play.py" "$game" "$lang" "$debug" "$e2e_tmp/$lang-$layout" \
    || pair_status=1
  # A copy of what Orca said, and of its whole debug file with its times,
  # for a look after a failure.
  if [ -n "${KVADRON_ORCA_LOG_DIR:-}" ]; then
    mkdir -p "$KVADRON_ORCA_LOG_DIR" && grep -a 'SPEECH OUTPUT' "$debug" >"$KVADRON_ORCA_LOG_DIR/orca-$lang-$layout.speech" || true
    cp "$debug" "$KVADRON_ORCA_LOG_DIR/orca-$lang-$layout.debug" || true
  fi
  stop_orca
  return "$pair_status"
}

status=0
for pair in "${languages[@]}"; do
  lang=${pair%%:*} layout=${pair#*:}
  case $lang in
    # Russian in Orca's default layout, English in its laptop layout.
    ru) locale=ru_RU.UTF-8 name=Russian default=desktop ;;
    en) locale=C.UTF-8 name=English default=laptop ;;
    *) echo "orca: no language $lang" >&2; exit 2 ;;
  esac
  [ "$layout" != "$pair" ] || layout=$default
  case $layout in
    desktop | laptop) ;;
    *) echo "orca: no layout $layout" >&2; exit 2 ;;
  esac
  echo "orca: $name, Orca's $layout layout"
  play_pair && continue
  # Played once more, from a new speech server, only where the server ended.
  if speech_failed; then
    echo "  --   the speech server ended during this run:"
    echo "  --   the checks above do not count; $name in the $layout layout once more"
    stop_speech
    start_speech
    play_pair && continue
  fi
  status=1
done
exit "$status"
