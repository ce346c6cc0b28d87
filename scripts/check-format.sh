#!/usr/bin/env bash
# Fails, listing the files, when any C++ file that git tracks differs from
# what the project's .clang-format makes of it. Usage: scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/quelvane-format.$$; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' /tmp/quelvane-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  rm -f /tmp/quelvane-format.$$
  echo "Run: clang-format -i FILE..." >&2
  exit 1
fi
rm -f /tmp/quelvane-format.$$
