#!/usr/bin/env bash
# Runs a program under a window manager on the current X display:
# with-window-manager.sh WM PROGRAM [ARGS...]. The manager ends with it.
set -euo pipefail
wm=$1
shift
"$wm" >/dev/null 2>&1 &
manager=$!
trap 'kill $manager 2>/dev/null || true' EXIT
# The manager owns the screen once it has set its _NET_SUPPORTING_WM_CHECK.
for _ in $(seq 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.1
done
"$@"
