#!/usr/bin/env bash
# Draws docs/screenshot.png: Quelvane with the bundled example loaded,
# docs/preview-drag.png: a point dragged with the live preview following, and
# docs/face-mesh.png: the mesh Find face points makes of the test portrait,
# each on an X server of its own (Xvfb). Usage: scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
"$root/scripts/build.sh" "$build"
cmake --build "$build" --target quelvane_screenshot
mkdir -p "$root/docs"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tests/app/quelvane_screenshot" "$root/examples" "$root/docs/screenshot.png"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tests/app/quelvane_screenshot" "$root/examples" "$root/docs/preview-drag.png" --drag
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tests/app/quelvane_screenshot" "$root/examples" "$root/docs/face-mesh.png" \
  --faces "$root/tests/data/faces/astronaut.png"
