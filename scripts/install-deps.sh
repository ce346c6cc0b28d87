#!/usr/bin/env bash
# Installs the Debian packages Quelvane needs that are not installed yet.
# Only Debian's own packages are used; nothing is downloaded from elsewhere.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev
  libhwy-dev             # vector kernels, instruction set chosen at run time
  qt6-base-dev
  libpng-dev libjpeg62-turbo-dev libwebp-dev     # PNG, JPEG and WebP pictures
  libqhull-dev           # Triangulate (the reentrant qhull_r library)
  libdlib-dev libdlib-data  # Find face points: the face detector and its 68-point landmark model
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libavutil-dev  # videos
  ffmpeg                 # ffprobe and ffmpeg check the videos in the tests
  python3-pil            # independent Targa reader for the tests
  xvfb xauth             # a real X server for the desktop test and the screenshot
  openbox x11-utils      # a real window manager (and xprop) for the dialogs' screenshots
  python3                # the icon and example scripts
  help2man gzip          # manual pages from the programs' --help
  dpkg-dev               # the Debian package's computed dependencies (dpkg-shlibdeps)
  desktop-file-utils appstream shared-mime-info libxml2-utils  # checking the installed files
  groff-base file        # rendering the manual pages, telling the icons' sizes
  clang libclang-rt-14-dev  # libFuzzer and the sanitizers for the fuzz targets
  clang-format           # the test command checks that the code is formatted
  fonts-liberation2      # stands in for Times New Roman, which the Window options dialog asks for
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
