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
exec build/app/scrivel --home "$home" "$@"
