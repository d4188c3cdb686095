#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed number of
# inputs on its seed corpus; any crash, leak, hang or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${FUZZ_RUNS:-20000}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
shopt -s nullglob
targets=(build/fuzz/bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "test-fuzz: no fuzz targets were built" >&2
  exit 1
fi
for t in "${targets[@]}"; do
  name=${t##*/fuzz_}
  corpus=tests/fuzz/corpus/$name
  work=build/fuzz/corpus-$name
  rm -rf "$work" && mkdir -p "$work"
  echo "fuzz $name: $runs runs"
  # New inputs go to a scratch copy so the seed corpus in the repo stays as committed.
  "$t" -runs="$runs" -timeout=5 -rss_limit_mb=1024 -max_len=16384 \
       -seed=1 -print_final_stats=0 "$work" "$corpus" > build/fuzz/$name.log 2>&1 || {
    tail -n 40 build/fuzz/$name.log >&2
    echo "test-fuzz: fuzz_$name failed" >&2
    exit 1
  }
done
echo "test-fuzz: ${#targets[@]} targets passed"
