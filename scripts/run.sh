#!/usr/bin/env bash
# Builds Quelvane and starts it. Without a display (a server, CI) it says so
# and renders the bundled example with the batch renderer instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
"$root/scripts/build.sh" "$build"

if [ -x "$build/app/quelvane" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$build/app/quelvane" "$@"
fi

if [ -x "$build/tools/quelvane-render/quelvane-render" ]; then
  out="$root/out/example"
  mkdir -p "$out"
  echo "No display available: rendering the bundled example into $out instead."
  cd "$root/examples"
  exec "$build/tools/quelvane-render/quelvane-render" \
    --start start24.bmp --final final24.bmp --size 320x240 --out "$out" faces.mrf
fi
echo "Quelvane is built in $build."
