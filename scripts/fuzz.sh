#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
# Usage: scripts/fuzz.sh [seconds] [target]   (default 300, fuzz_profile)
# Targets: fuzz_profile (reader and writer), fuzz_profile_rewrite (a template
# rewrite keeps every other line's bytes), fuzz_render (template -> form ->
# composer -> flat ODT). Seeds are in tests/fuzz/corpus/<target>; the corpus
# the run grows stays in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
target="${2:-fuzz_profile}"
if [ "$(id -u)" = 0 ]; then scripts/install-deps.sh; fi
CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DSCRIVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target "$target"
corpus="build-fuzz/corpus-$target"
mkdir -p "$corpus"
cp resources/Set.ini "$corpus/"
if [ -d "tests/fuzz/corpus/$target" ]; then cp tests/fuzz/corpus/"$target"/* "$corpus/"; fi
build-fuzz/tests/"$target" -max_total_time="$seconds" -max_len=32768 -rss_limit_mb=4096 \
  -print_final_stats=1 "$corpus"
