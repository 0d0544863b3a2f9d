#!/usr/bin/env bash
# Installs, builds, prepares a writable program folder with the sample
# Set.ini and starts Scrivel on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
home="${SCRIVEL_HOME:-$HOME/Scrivel}"
mkdir -p "$home/BL"
[ -f "$home/Set.ini" ] || cp resources/Set.ini "$home/Set.ini"
[ -f "$home/帮助.txt" ] || cp resources/help.txt "$home/帮助.txt" 2>/dev/null || true
exec build/app/scrivel --home "$home" "$@"
