#!/usr/bin/env bash
# Prints which folder includes which, from the #include lines of the sources,
# and fails when an arrow runs up the layers or across the middle row:
# app -> dialogs -> frame -> {game, lang, store} -> {text, solver}. game, lang
# and store stand side by side and include none of each other, nor do text
# and solver; of ours only app (and tests, bench) include solver. Folders outside the
# layers (tests, bench) may include anything; a folder not named here counts
# with the middle row.
#
# Our own headers are included as "dir/file.h", from the repository root, and
# no other way: an include that starts with ./ or ../, or one of ours written
# <dir/file.h>, fails too, wherever it is, so that no include slips past
# the layers by its spelling.
#
# tools/include-graph.sh [TREE]: checks the git work tree TREE (default: this
# repository), its tracked files and those not yet added.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

rank() {
  case "$1" in
    app) echo 3 ;;
    dialogs) echo 2 ;;
    frame) echo 1 ;;
    text) echo -1 ;;  # the codec under lang and store
    solver) echo -1 ;;  # beside the codec, for app alone
    *) echo 0 ;;
  esac
}

# "from to form" for every include of a file of ours, one line per include:
# form is "root" for "dir/...", "angle" for <dir/...> and "relative" for a
# path that starts with ./ or ../ (any folder, its own included).
edges=$(git ls-files -z --cached --others --exclude-standard -- '*.h' '*.cpp' | xargs -0 -r awk '
  FNR == 1 {
    from = FILENAME; sub(/\/.*/, "", from)
    if (from == FILENAME) nextfile  # a file at the top is in no folder
  }
  /^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/ {
    line = $0
    sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", line)
    form = substr(line, 1, 1) == "<" ? "angle" : "root"
    line = substr(line, 2)
    end = index(line, form == "angle" ? ">" : "\"")
    if (end == 0) next
    path = substr(line, 1, end - 1)
    if (path ~ /^\.\.?\//) { print from, from, "relative"; next }
    if (path !~ /\//) next
    to = path; sub(/\/.*/, "", to)
    print from, to, form
  }' |
  while read -r from to form; do
    # Only folders of ours count: <sys/stat.h> and <QtCore/QString> are no arrows.
    if [ -d "$to" ] && { [ "$to" != "$from" ] || [ "$form" != root ]; }; then echo "$from $to $form"; fi
  done | sort | uniq -c | awk '{print $2, $3, $4, $1}')

status=0
while read -r from to form count; do
  if [ -z "$from" ]; then continue; fi
  mark=""
  if [ "$form" = relative ]; then
    mark="   <- a relative include: write it \"dir/file.h\""
    status=1
  elif [ "$form" = angle ]; then
    mark="   <- one of ours in <>: write it \"$to/...\""
    status=1
  else
    case "$from" in tests | bench) ;; *)
      # Only a lower rank may be included; the same rank is a sideways arrow.
      if [ "$to" = solver ] && [ "$from" != app ]; then
        mark="   <- only app uses solver"
        status=1
      elif [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
        mark="   <- runs up"
        status=1
      elif [ "$(rank "$to")" -eq "$(rank "$from")" ]; then
        mark="   <- runs across"
        status=1
      fi ;;
    esac
  fi
  if [ "$form" = relative ]; then
    printf '%-8s -> %-8s %4d%s\n' "$from" "./ ../" "$count" "$mark"
  else
    printf '%-8s -> %-8s %4d%s\n' "$from" "$to" "$count" "$mark"
  fi
done <<<"$edges"

if [ "$status" -ne 0 ]; then
  echo "include-graph: an include runs up or across the layers, or is not written \"dir/file.h\"" \
    "(app -> dialogs -> frame -> game | lang | store -> text | solver; solver for app alone)" >&2
fi
exit "$status"
