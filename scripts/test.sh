#!/usr/bin/env bash
# Installs, builds and runs every test. Starts the services the tests use.
#   scripts/test.sh [CTEST_ARGS...]             the normal build in ./build
#   scripts/test.sh --sanitize [CTEST_ARGS...]  everything built with AddressSanitizer and
#                                               UndefinedBehaviorSanitizer in ./build-asan
# SCRIVEL_WERROR=ON turns every warning of the program's libraries into an
# error (CI). CTEST_ARGS pick tests, e.g. -L unit for the fast ones.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
cmake_args=("-DSCRIVEL_WERROR=${SCRIVEL_WERROR:-OFF}")
if [ "${1-}" = "--sanitize" ]; then
  shift
  dir=build-asan
  cmake_args+=(-DSCRIVEL_SANITIZE=ON)
  # A fault ends the test with a report; leaks inside the system's libraries
  # (fontconfig, GLib) are not ours to fix.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
scripts/install-deps.sh
scripts/build.sh "$dir" "${cmake_args[@]}"
[ -x scripts/test-services.sh ] && scripts/test-services.sh
cd "$dir"
ctest --output-on-failure --timeout 900 "$@"
