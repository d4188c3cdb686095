#!/usr/bin/env bash
# The tests of what an unreadable file or a folder without write access does
# skip for root, who reads and writes anything. As root (CI is), this runs
# them again as the unprivileged user nobody, from a copy of the dev build's
# test programs that nobody can read, and fails if they still skip.
set -euo pipefail
cd "$(dirname "$0")/.."
cases=(
  "store_tests StoreFile.AFolderWithoutWriteAccessFailsTheWrite"
  "lang_tests LangProfile.FileWithoutReadPermissionHasNoSections"
)
if [ "$(id -u)" -ne 0 ]; then
  echo "unprivileged: not root, so ctest runs these cases itself"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/tmp"
chown nobody: "$work/tmp"
passed=0 failed=0
for entry in "${cases[@]}"; do
  read -r program name <<<"$entry"
  install -m 755 "build/dev/bin/$program" "$work/"
  if setpriv --reuid=nobody --regid=nogroup --clear-groups \
       env -i PATH=/usr/bin:/bin TMPDIR="$work/tmp" "$work/$program" --gtest_filter="$name" >"$work/out" 2>&1 \
     && grep -q '^\[  PASSED  \] 1 test\.$' "$work/out" && ! grep -q '^\[  SKIPPED \]' "$work/out"; then
    passed=$((passed + 1)); echo "  ok   $name, as nobody"
  else
    failed=$((failed + 1)); echo "  FAIL $name, as nobody"; cat "$work/out"
  fi
done
echo "unprivileged: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
