#!/usr/bin/env bash
# Installs, builds, prepares a writable program folder with the sample
# Set.ini and the help file and starts Scrivel on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
home="${SCRIVEL_HOME:-$HOME/Scrivel}"
mkdir -p "$home/BL"
[ -f "$home/Set.ini" ] || cp resources/Set.ini "$home/Set.ini"
# The help file comes with the program: always the one of this build.
cp build/app/帮助.txt "$home/帮助.txt"
exec build/app/scrivel --home "$home" "$@"
