#!/usr/bin/env bash
# Configures and builds.
#   scripts/build.sh                        ./build, RelWithDebInfo
#   scripts/build.sh DIR [CMAKE_ARGS...]    DIR with the extra cmake arguments
#                                           (e.g. build-asan -DSCRIVEL_SANITIZE=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
dir="${1:-build}"
[ $# -gt 0 ] && shift
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir"
