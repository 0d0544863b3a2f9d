#!/usr/bin/env bash
# Checks that every C++ file is formatted as .clang-format says (clang-format
# 14, Debian 12). Lists the files that are not, and fails.
#   scripts/check-format.sh          check every tracked .cpp/.h file
#   scripts/check-format.sh --fix    reformat them in place
#   scripts/check-format.sh FILE...  check (or, with --fix, reformat) only these
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [ "${1-}" = "--fix" ]; then
  fix=1
  shift
fi
clang_format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$clang_format" ] || { echo "check-format: clang-format not found (apt-get install clang-format)" >&2; exit 2; }

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

if [ $fix -eq 1 ]; then
  "$clang_format" -i --style=file "${files[@]}"
  exit 0
fi

bad=0
for f in "${files[@]}"; do
  if ! "$clang_format" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "check-format: not formatted: $f (scripts/check-format.sh --fix $f)" >&2
    bad=1
  fi
done
[ $bad -eq 0 ] && echo "check-format: ${#files[@]} files formatted as .clang-format says"
exit $bad
