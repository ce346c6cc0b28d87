#!/usr/bin/env bash
# Builds and runs every test three times: a normal build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (any report fails), and a
# build without the desktop program, which shows that the core and the batch
# renderer need no Qt. Warnings are errors in all three. Then it runs every
# fuzz target for QUELVANE_FUZZ_SECONDS (default 60; 0 leaves them out; any
# finding fails). Set QUELVANE_QUICK=1 to run the normal build alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

run_suite() {
  local dir=$1
  shift
  "$root/scripts/build.sh" "$dir" -DQUELVANE_WERROR=ON "$@"
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600
}

export QT_QPA_PLATFORM=offscreen
# The soak runs its full length under the sanitizers; the plain build's
# shorter run keeps the whole command within reach of a two-core machine.
(
  export QUELVANE_SOAK_SECONDS=${QUELVANE_SOAK_SECONDS:-20}
  run_suite "$root/build"
)
if [ "${QUELVANE_QUICK:-0}" != 1 ]; then
  (
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions="$root/tests/lsan.supp"
    run_suite "$root/build-sanitize" -DQUELVANE_SANITIZE=ON -DQUELVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  )
  run_suite "$root/build-nogui" -DQUELVANE_GUI=OFF -DQUELVANE_BENCH=OFF
  seconds=${QUELVANE_FUZZ_SECONDS:-60}
  if [ "$seconds" != 0 ]; then
    # All four targets at once: each still runs its full time, side by side.
    QUELVANE_FUZZ_JOBS=${QUELVANE_FUZZ_JOBS:-4} "$root/scripts/fuzz.sh" "$seconds"
  fi
fi
