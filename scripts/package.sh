#!/usr/bin/env bash
# Builds Quelvane and its Debian package, build/quelvane_VERSION_ARCH.deb.
# Install it with: sudo apt-get install ./build/quelvane_*.deb
# Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
"$root/scripts/build.sh" "$build"
cd "$build"
cpack --config CPackConfig.cmake
ls -1 "$build"/quelvane_*.deb
