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

# "from to" for every include of a file of ours, one line per include.
edges=$(git ls-files -- '*.h' '*.cpp' |
  while read -r file; do
    from=${file%%/*}
    if [ "$from" = "$file" ]; then continue; fi
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)\/[^"]*".*/\1/p' "$file" |
      while read -r to; do
        if [ "$to" != "$from" ] && [ -d "$to" ]; then echo "$from $to"; fi
      done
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
