#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60), as many
# at once as there are cores. Fails when any target finds a fault; the input
# is kept in build-fuzz/findings/<target>/. Usage: scripts/fuzz.sh [SECONDS]
# QUELVANE_FUZZ_DIR sets the build directory, QUELVANE_FUZZ_JOBS how many
# targets run at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${QUELVANE_FUZZ_DIR:-"$root/build-fuzz"}
jobs=${QUELVANE_FUZZ_JOBS:-$(nproc)}
targets=(bitmap picture project render)
# The picture decoders start from the test pictures already kept for them.
declare -A seeds=([picture]="tests/data/pngsuite tests/data/png-damaged tests/data/jpeg tests/data/webp tests/data/exif")
# Inputs longer than this add no new shapes, only time. No input may make a
# single allocation of more than 512 MB (-malloc_limit_mb).
declare -A max_len=([bitmap]=4096 [picture]=16384 [project]=8192 [render]=2048)

"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
cmake --build "$build" --parallel "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
  local t=$1
  local corpus="$build/corpus/$t" findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  local dirs=()
  for d in ${seeds[$t]:-fuzz/corpus/$t}; do dirs+=("$root/$d"); done
  # Inputs that once were findings, kept with their regression tests.
  if [ -d "$root/tests/data/fuzz/$t" ]; then dirs+=("$root/tests/data/fuzz/$t"); fi
  # The committed seeds stay as they are; what the fuzzer learns goes to the build.
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -max_len="${max_len[$t]}" \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${dirs[@]}" >"$build/$t.log" 2>&1
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_target "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || true
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || true; done

for t in "${targets[@]}"; do
  log="$build/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true)
  found=$(find "$build/findings/$t" -type f | wc -l)
  printf 'fuzz %-8s %s runs, %s, findings: %s\n' "$t" "${runs:-?}" "${last:-no coverage line}" "$found"
  if [ "$found" -ne 0 ] || grep -qE '^==[0-9]+==ERROR|^SUMMARY: |check failed:' "$log" || [ -z "$runs" ]; then
    status=1
    echo "fuzz $t failed; its log:" >&2
    grep -E -A30 '^==[0-9]+==ERROR|check failed:|runtime error' "$log" | head -60 >&2 || tail -20 "$log" >&2
  fi
done
exit $status
