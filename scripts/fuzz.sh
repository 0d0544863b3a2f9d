#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs the profile fuzzer.
# Usage: scripts/fuzz.sh [seconds]   (default 300)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DSCRIVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target fuzz_profile
corpus=build-fuzz/corpus-profile
mkdir -p "$corpus"
cp resources/Set.ini "$corpus/"
build-fuzz/tests/fuzz_profile -max_total_time="${1:-300}" -max_len=32768 -rss_limit_mb=4096 \
  -print_final_stats=1 "$corpus"
