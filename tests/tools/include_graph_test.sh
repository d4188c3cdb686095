#!/usr/bin/env bash
# tools/include-graph.sh on small trees made here: each case is a tree of the
# layers' folders with one include added, and what the checker must say of it.
set -uo pipefail
checker="$(cd "$(dirname "$0")/../.." && pwd)/tools/include-graph.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case NAME EXPECTED-STATUS EXPECTED-MARK FILE INCLUDE-LINE
failures=0
case_() {
  local name=$1 expected=$2 mark=$3 file=$4 line=$5 tree out status
  tree="$work/$name"
  mkdir -p "$tree"
  for dir in app dialogs frame game lang store text solver tests bench; do
    mkdir -p "$tree/$dir"
    printf '#pragma once\n' >"$tree/$dir/$dir.h"
  done
  # What every tree holds: arrows that keep the layers.
  printf '#include "frame/frame.h"\n#include "solver/solver.h"\n#include <QWidget>\n' >"$tree/app/main.cpp"
  printf '#include "lang/lang.h"\n#include <sys/stat.h>\n#include "frame.h"\n' >"$tree/frame/panel.cpp"
  printf '%s\n' "$line" >>"$tree/$file"
  git -C "$tree" init -q
  out=$("$checker" "$tree" 2>&1)
  status=$?
  if [ "$status" -ne "$expected" ] || ! grep -qF -- "$mark" <<<"$out"; then
    echo "FAIL: $name: exit $status, expected $expected with '$mark' in:"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  fi
}

case_ layers-kept 0 "app      -> solver" app/main.cpp '#include "dialogs/dialogs.h"'
case_ tests-anything 0 "tests    -> app" tests/t.cpp '#include "app/app.h"'
case_ runs-up 1 "frame    -> dialogs     1   <- runs up" frame/panel.cpp '#include "dialogs/dialogs.h"'
case_ runs-across 1 "store    -> lang        1   <- runs across" store/key.cpp '#include "lang/lang.h"'
case_ solver-below-app 1 "dialogs  -> solver      1   <- only app uses solver" dialogs/d.cpp '#include "solver/solver.h"'
case_ parent-relative 1 "<- a relative include" frame/panel.cpp '#include "../app/app.h"'
case_ own-folder-relative 1 "<- a relative include" lang/plural.cpp '#include "./lang.h"'
case_ relative-in-angles 1 "<- a relative include" store/key.cpp '#include <../text/text.h>'
case_ ours-in-angles-down 1 "app      -> frame       1   <- one of ours in <>" app/main.cpp '#include <frame/frame.h>'
case_ ours-in-angles-up 1 "game     -> app         1   <- one of ours in <>" game/rules.cpp '#  include <app/app.h>'
case_ system-folders 0 "frame    -> lang" frame/panel.cpp '#include <QtCore/QString>'

total=11
echo "$((total - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
