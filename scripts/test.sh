#!/usr/bin/env bash
# Checks the formatting, then builds and runs every test three times with
# the presets of CMakePresets.json: a normal build (ci), a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (ci-sanitize; any report
# fails), and a build without the desktop program (ci-nogui), which shows that
# the core and the batch renderer need no Qt. Warnings are errors in all
# three. Then it runs every fuzz target for QUELVANE_FUZZ_SECONDS (default 60;
# 0 leaves them out; any finding fails). QUELVANE_QUICK=1 runs the normal
# build alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"

run_suite() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs"
  ctest --preset "$preset" --parallel "$jobs"
}

# The soak runs its full length under the sanitizers; the plain build's
# shorter run keeps the whole command within reach of a two-core machine.
QUELVANE_SOAK_SECONDS=${QUELVANE_SOAK_SECONDS:-20} run_suite ci
if [ "${QUELVANE_QUICK:-0}" != 1 ]; then
  run_suite ci-sanitize
  run_suite ci-nogui
  seconds=${QUELVANE_FUZZ_SECONDS:-60}
  if [ "$seconds" != 0 ]; then
    # All four targets at once: each still runs its full time, side by side.
    QUELVANE_FUZZ_JOBS=${QUELVANE_FUZZ_JOBS:-4} "$root/scripts/fuzz.sh" "$seconds"
  fi
fi
