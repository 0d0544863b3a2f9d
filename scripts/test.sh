#!/usr/bin/env bash
# Installs, builds and runs every test. Starts the services the tests use.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
[ -x scripts/test-services.sh ] && scripts/test-services.sh
cd build
ctest --output-on-failure --timeout 900 "$@"
