#!/usr/bin/env bash
# "cmake --install" of the build folder BUILD into a scratch prefix: the file list, the desktop
# entry and store metadata through their validators, the icon sizes and both manual pages.
# Usage: installed_tree_test.sh BUILD APP_ID
set -uo pipefail
build=$1 id=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
# Under usr/ of a scratch root, so that the metadata can be validated with the tree it describes.
prefix=$tree/usr
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
status=0
fail() { echo "FAIL: $*"; status=1; }

# The files of an installed Tavrolin, relative to the prefix, in C order.
expected=$(sed "s/APP_ID/$id/" "$(dirname "$0")/installed_files.txt")
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"
[ -x "$prefix/bin/tavrolin" ] || fail "bin/tavrolin is not executable"

desktop-file-validate "$prefix/share/applications/tavrolin.desktop" || fail "desktop-file-validate"
appstreamcli validate-tree --no-net --pedantic "$tree" || fail "appstreamcli validate-tree"
entry=$prefix/share/applications/tavrolin.desktop
for line in 'Name=Tavrolin' 'Exec=tavrolin %f' 'Icon=tavrolin' 'MimeType=image/bmp;image/x-bmp;image/x-ms-bmp;' \
            'Categories=Graphics;2DGraphics;RasterGraphics;'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
done
grep -q '^GenericName\[ja\]=.*ビットマップ' "$entry" || fail "no Japanese generic name"
grep -q '^Comment\[ja\]=' "$entry" || fail "no Japanese comment"

for side in 16 32 48; do
  got=$(identify -format '%wx%h %[channels]' "$prefix/share/icons/hicolor/${side}x${side}/apps/tavrolin.png" 2>&1)
  [[ $got == "${side}x${side} srgba"* ]] || fail "icon ${side}x${side} is: $got"
done
# Scaling up without smoothing only repeats pixels, so the 48-pixel icon holds no color the
# 32-pixel one lacks; smoothing would blend new ones at every edge.
colors() { convert "$1" -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{8\}\).*/\1/p' | sort -u; }
extra=$(comm -13 <(colors "$prefix/share/icons/hicolor/32x32/apps/tavrolin.png") \
                 <(colors "$prefix/share/icons/hicolor/48x48/apps/tavrolin.png"))
[ -z "$extra" ] || fail "the 48-pixel icon has colors the 32-pixel one lacks (smoothed?): $extra"

for page in man/man1/tavrolin.1.gz man/ja/man1/tavrolin.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/$page" 2>/dev/null | grep -q 'tavrolin -- ' || fail "$page has no synopsis"
done
[ $status -eq 0 ] && echo "installed tree: $(echo "$expected" | wc -l) files, validators and icons fine"
exit $status
