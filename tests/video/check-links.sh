#!/usr/bin/env bash
# FFmpeg's libraries belong to the video module alone: neither program names
# them among its needed libraries, nor reaches them through another, nor
# loads them at start-up; the module does need them.
# Usage: check-links.sh MODULE PROGRAM...
set -euo pipefail
module=$1
shift
ffmpeg='lib(avcodec|avformat|avfilter|avutil|swscale|swresample|postproc)\.so'
fail() { echo "FAIL: $*" >&2; exit 1; }

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

needed "$module" | grep -qE "^libavcodec\.so" || fail "$module does not need libavcodec"
for program in "$@"; do
  name=$(basename "$program")
  if needed "$program" | grep -E "$ffmpeg"; then fail "$name needs FFmpeg's libraries itself"; fi
  if ldd "$program" | grep -E "$ffmpeg"; then fail "$name reaches FFmpeg's libraries through another"; fi
  # Which libraries the loader opens while the program starts and answers.
  LD_DEBUG=libs QT_QPA_PLATFORM=offscreen "$program" --version >/dev/null 2>"${TMPDIR:-/tmp}/links.$$" ||
    { cat "${TMPDIR:-/tmp}/links.$$" >&2; rm -f "${TMPDIR:-/tmp}/links.$$"; fail "$name --version"; }
  opened=$(grep -cE "calling init: .*$ffmpeg" "${TMPDIR:-/tmp}/links.$$" || true)
  inits=$(grep -c "calling init" "${TMPDIR:-/tmp}/links.$$" || true)
  rm -f "${TMPDIR:-/tmp}/links.$$"
  [ "$inits" -gt 0 ] || fail "the loader's trace of $name is empty"
  [ "$opened" -eq 0 ] || fail "$name loads FFmpeg's libraries at start-up"
  echo "$name: $(needed "$program" | wc -l) needed libraries, $inits started, none of FFmpeg's"
done
