#!/usr/bin/env bash
# Fails when a file is written past the one safe writer (platform/safe_file.h):
# every file the program writes goes to a temporary file beside its target and
# is renamed over it, never through a link, never over a 0444 file. Tests and
# benchmarks may write their fixtures as they like.
set -euo pipefail
cd "$(dirname "$0")/.."
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "check-writes: needs a git work tree" >&2; exit 2; }

pattern='QSaveFile|QFile::WriteOnly|QIODevice::WriteOnly|QFile::Append|QIODevice::Append|QIODevice::ReadWrite|QFile::ReadWrite|std::ofstream|std::fstream|fopen\([^)]*"[wa+]'
hits=$(git grep --untracked -n -E "$pattern" -- '*.h' '*.cpp' ':!platform/*' ':!tests/*' ':!bench/*' || true)
if [ -n "$hits" ]; then
  echo "check-writes: files written past platform/safe_file.h:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "check-writes: every file is written through the safe writer"
