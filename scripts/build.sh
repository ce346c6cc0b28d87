#!/usr/bin/env bash
# Builds Quelvane. Usage: scripts/build.sh [BUILD_DIR] [extra CMake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" --parallel
