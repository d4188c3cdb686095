#!/usr/bin/env bash
# Prints which folder includes which, from the #include lines of the sources,
# and fails when an arrow runs up the layers or across the middle row:
# app -> dialogs -> frame -> {game, lang, store} -> {text, solver}. game, lang
# and store stand side by side and include none of each other, nor do text
# and solver; of ours only app (and tests, bench) include solver. Folders outside the
# layers (tests, bench) may include anything; a folder not named here counts
# with the middle row.
set -euo pipefail
cd "$(dirname "$0")/.."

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

# "from to" for every include of a file of ours, one line per include: both
# forms, "dir/..." and <dir/...>; a path that starts with ./ or ../ counts
# from the including file's folder, and is normalised.
edges=$(git ls-files -z -- '*.h' '*.cpp' | xargs -0 awk '
  function folderOf(path,    parts, n, i, depth, kept) {
    n = split(path, parts, "/")
    depth = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == "..") { if (depth == 0) return ""; depth--; continue }
      kept[++depth] = parts[i]
    }
    return depth > 1 ? kept[1] : ""  # a file at the top is in no folder
  }
  FNR == 1 {
    from = FILENAME; sub(/\/.*/, "", from)
    dir = FILENAME; sub(/\/[^\/]*$/, "", dir)
    if (from == FILENAME) nextfile
  }
  /^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/ {
    line = $0
    sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", line)
    closer = substr(line, 1, 1) == "<" ? ">" : "\""
    line = substr(line, 2)
    end = index(line, closer)
    if (end == 0) next
    path = substr(line, 1, end - 1)
    if (path ~ /^\.\.?\//) path = dir "/" path
    to = folderOf(path)
    if (to != "") print from, to
  }' |
  while read -r from to; do
    if [ "$to" != "$from" ] && [ -d "$to" ]; then echo "$from $to"; fi
  done | sort | uniq -c | awk '{print $2, $3, $1}')

status=0
while read -r from to count; do
  if [ -z "$from" ]; then continue; fi
  mark=""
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
  printf '%-8s -> %-8s %4d%s\n' "$from" "$to" "$count" "$mark"
done <<<"$edges"

if [ "$status" -ne 0 ]; then
  echo "include-graph: an include runs up or across the layers" \
    "(app -> dialogs -> frame -> game | lang | store -> text | solver)" >&2
fi
exit "$status"
