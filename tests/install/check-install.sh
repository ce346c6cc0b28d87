#!/usr/bin/env bash
# Installs a build into a staging directory and checks what lands where: the
# programs start from there, the menu entry, catalogue entry and file type are
# valid, the manual pages render and match the programs' options, the icons are
# the drawn ones at their sizes; then builds the Debian package and checks that
# it holds the same files and computed dependencies.
# Usage: check-install.sh BUILD_DIR SOURCE_DIR GUI(ON|OFF)
set -euo pipefail
build=$1 source=$2 gui=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every file of an installation under the prefix, the GUI's only with the GUI.
expected() {
  cat <<'LIST'
bin/quelvane-mesh
bin/quelvane-render
lib/quelvane/libquelvane-automesh.so
lib/quelvane/libquelvane-faces.so
lib/quelvane/libquelvane-video.so
share/doc/quelvane/copyright
share/man/man1/quelvane-mesh.1.gz
share/man/man1/quelvane-render.1.gz
share/quelvane/examples/faces.mrf
share/quelvane/examples/final24.bmp
share/quelvane/examples/final8.bmp
share/quelvane/examples/start24.bmp
share/quelvane/examples/start8.bmp
LIST
  if [ "$gui" = ON ]; then
    cat <<'LIST'
bin/quelvane
lib/quelvane/quelvane
lib/quelvane/quelvane.hlp
share/applications/quelvane.desktop
share/icons/hicolor/128x128/apps/quelvane.png
share/icons/hicolor/16x16/apps/quelvane.png
share/icons/hicolor/256x256/apps/quelvane.png
share/icons/hicolor/32x32/apps/quelvane.png
share/icons/hicolor/48x48/apps/quelvane.png
share/icons/hicolor/64x64/apps/quelvane.png
share/icons/hicolor/scalable/apps/quelvane.svg
share/man/man1/quelvane.1.gz
share/metainfo/org.quelvane.Quelvane.metainfo.xml
share/mime/packages/quelvane.xml
LIST
  fi
}
expected | sort >"$work/expected"

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
(cd "$stage/usr" && find . \( -type f -o -type l \) -printf '%P\n' | sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "installed files differ from the expected list"

usr=$stage/usr
# The licence: GPL-3.0-or-later for our files, each third-party test set named.
copyright=$usr/share/doc/quelvane/copyright
grep -qx 'License: GPL-3.0-or-later' "$copyright" || fail "the copyright file does not give GPL-3.0-or-later"
for set in "$source"/tests/data/*/; do
  name=$(basename "$set")
  [ "$name" = exif ] || [ "$name" = fuzz ] || grep -q "^Files: tests/data/$name/" "$copyright" ||
    fail "the copyright file does not list tests/data/$name"
done
cmp "$source/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the GPL version 3"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$("$usr/bin/quelvane-render" --version)" = "quelvane-render $version" ] || fail "quelvane-render --version"

# A manual page renders without warnings and names every option of --help.
check_man() {
  local program=$1 page=$usr/share/man/man1/$1.1.gz
  zcat "$page" | groff -man -Tutf8 -ww -P-cbou >"$work/$program.txt" 2>"$work/$program.err"
  [ ! -s "$work/$program.err" ] || { cat "$work/$program.err" >&2; fail "$program.1 has warnings"; }
  grep -q "^NAME" "$work/$program.txt" || fail "$program.1 has no NAME"
  grep -qE "^ +$program - " "$work/$program.txt" || fail "$program.1 does not name $program"
  local option
  for option in $("$2" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" "$work/$program.txt" || fail "$program.1 lacks $option"
  done
}
check_man quelvane-render "$usr/bin/quelvane-render"
check_man quelvane-mesh "$usr/bin/quelvane-mesh"
for sub in faces triangulate border check; do
  for option in $("$usr/bin/quelvane-mesh" $sub --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" "$work/quelvane-mesh.txt" || fail "quelvane-mesh.1 lacks $option of $sub"
  done
  grep -qw "$sub" "$work/quelvane-mesh.txt" || fail "quelvane-mesh.1 does not tell $sub"
done
# The installed tool finds its module beside the programs, not in the build tree.
"$usr/bin/quelvane-mesh" triangulate "$usr/share/quelvane/examples/faces.mrf" -o "$work/triangulated.mrf" >/dev/null ||
  fail "the installed quelvane-mesh can't triangulate"

# The installed renderer finds its video module beside the desktop program
# and makes a video with it; the renderer itself links no FFmpeg library.
examples=$usr/share/quelvane/examples
(cd "$work" && "$usr/bin/quelvane-render" -q --to 3 --size 32x24 --no-frames --video check.gif \
  -s "$examples/start24.bmp" -f "$examples/final24.bmp" "$examples/faces.mrf") || fail "a video from the installed renderer"
[ "$(head -c 6 "$work/check.gif")" = GIF89a ] || fail "the installed renderer's video is no GIF"
if readelf -d "$usr/bin/quelvane-render" | grep -q 'NEEDED.*libav'; then fail "quelvane-render links FFmpeg"; fi

if [ "$gui" = ON ]; then
  # The link in bin/ reaches the program, which sits beside its help file.
  [ "$(readlink -f "$usr/bin/quelvane")" = "$(readlink -f "$usr/lib/quelvane/quelvane")" ] || fail "bin/quelvane"
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/quelvane" --version)" = "quelvane $version" ] ||
    fail "quelvane --version"
  check_man quelvane "$usr/bin/quelvane"
  cmp "$usr/lib/quelvane/quelvane.hlp" "$source/resources/quelvane.hlp"

  desktop=$usr/share/applications/quelvane.desktop
  desktop-file-validate "$desktop" || fail "quelvane.desktop"
  grep -qx 'Exec=quelvane %f' "$desktop" || fail "the menu entry does not pass the file"
  grep -qx 'Icon=quelvane' "$desktop" || fail "the menu entry's icon"
  grep -qx 'MimeType=application/x-quelvane-project;' "$desktop" || fail "the menu entry's file type"

  metainfo=$usr/share/metainfo/org.quelvane.Quelvane.metainfo.xml
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt" >&2; fail "metainfo"; }
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
  grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" || fail "the metainfo's licence"

  # The file type: the database built from it knows the name and the magic.
  mkdir -p "$work/mime/packages"
  cp "$usr/share/mime/packages/quelvane.xml" "$work/mime/packages/"
  xmllint --noout "$work/mime/packages/quelvane.xml"
  XDG_DATA_DIRS=$work update-mime-database "$work/mime" 2>"$work/mime.err"
  [ ! -s "$work/mime.err" ] || { cat "$work/mime.err" >&2; fail "quelvane.xml"; }
  grep -qx '50:application/x-quelvane-project:\*\.mrf' "$work/mime/globs2" || fail "no *.mrf in the file types"
  printf '[50:application/x-quelvane-project]\n>0=\0\3MRF\n' >"$work/magic.expected"
  grep -aA1 'x-quelvane-project' "$work/mime/magic" | cmp - "$work/magic.expected" || fail "the magic is not MRF at 0"
  grep -qx 'application/x-quelvane-project:quelvane' "$work/mime/icons" || fail "the file type's icon"

  # The installed icons are what the script draws now, each at its size.
  python3 "$source/scripts/make-icon.py" --out "$work/icons"
  cmp "$usr/share/icons/hicolor/scalable/apps/quelvane.svg" "$work/icons/quelvane.svg"
  xmllint --noout "$work/icons/quelvane.svg"
  for size in 16 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/quelvane.png
    cmp "$png" "$work/icons/quelvane-$size.png" || fail "the $size-pixel icon is not the drawn one"
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "the $size-pixel icon's size"
  done
  cmp "$source/resources/Tuvo.png" "$work/icons/quelvane-64.png" || fail "resources/Tuvo.png is not the drawn icon"
fi

# The package holds the installed files under /usr and the libraries' packages.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.txt" 2>&1 || { cat "$work/cpack.txt" >&2; fail "cpack"; }
deb=$(ls "$work/package"/quelvane_"$version"_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = quelvane ] || fail "the package's name"
dpkg-deb -c "$deb"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" || fail "the package's files differ from the expected list"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The video module's libraries are read from the module.
for library in libc6 libstdc++6 libavcodec59 libavformat59 libavfilter8 libswscale6 libavutil57; do
  [[ $depends == *"$library "* ]] || fail "no $library in Depends"
done
if [ "$gui" = ON ]; then
  [[ $depends == *libqt6widgets6* ]] || fail "no libqt6widgets6 in Depends"
fi
[[ $depends == *libqhull-r8.0* ]] || fail "no libqhull-r8.0 in Depends"
# dlib's library requires its model package: both are only recommended.
[[ $depends != *dlib* ]] || fail "dlib in Depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *libdlib-data* && $recommends == *libdlib19.1* ]] || fail "Recommends: $recommends"
echo "installation and package checked"
