#!/usr/bin/env bash
# Starts the editor BINARY on an X server of its own with a picture whose name starts with a dash,
# opened as "BINARY -- -odd-name.bmp" (or NAME, given with printf escapes, so that a name that is
# not UTF-8 can be passed), and checks that the picture is on the screen with its top-left pixel
# at the main window's client origin: the window's left edge, under the menu bar.
# Usage: shows_picture.sh BINARY [NAME]   (exits 77, skipped, without Xvfb)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${SHOWS_PICTURE_INNER:-}" ]; then
  SHOWS_PICTURE_INNER=1 exec "$root/scripts/xvfb-run-tests.sh" --size 800x600 "$0" "$@"
fi
binary=$(realpath "$1")
name=$(printf '%b' "${2:--odd-name.bmp}")
source "$root/tests/install/editor_scratch.sh"
source "$root/tests/install/wait_window.sh"

# 40 x 30 pixels of one color, the top-left one marked with another.
width=40 height=30 body=C85014 mark=123456
convert -size ${width}x${height} "xc:#$body" -fill "#$mark" -draw 'point 0,0' -type TrueColor "BMP3:./picture.bmp"
mv picture.bmp "./$name"
"$binary" -- "$name" &
editor=$!

window=$(wait_window '^Tavrolin$' 20) ||
  { echo "shows_picture: no window named Tavrolin appeared" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT of the window

pixel() {  # x y -> RRGGBB of the screen in the last shot
  convert shot.png -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1 | tr -d '#'
}
for _ in $(seq 100); do
  import -window root shot.png
  # The marked pixel, searched in the window's left column below its top.
  top=$(convert shot.png -crop "1x80+$X+$Y" -depth 8 txt:- | grep -i "#$mark" | head -n 1 | sed -E 's/^0,([0-9]+):.*/\1/') || true
  [ -n "$top" ] && break
  sleep 0.1
done
if [ -z "$top" ]; then
  echo "shows_picture: the picture's top-left pixel is not at the window's left edge" >&2
  exit 1
fi
ox=$X oy=$((Y + top))
failed=0
check() {  # what x y expected(or !not)
  local got
  got=$(pixel "$2" "$3")
  if [[ $4 == !* ]]; then [ "$got" != "${4#!}" ] && return 0; else [ "$got" = "$4" ] && return 0; fi
  echo "shows_picture: $1 at ($2, $3) is #$got, expected ${4/!/not }" >&2
  failed=1
}
check "the menu bar above the client area" $((ox + 2)) $((oy - 1)) "!$body"
check "the picture" $((ox + 1)) "$oy" "$body"
check "the picture" "$ox" $((oy + 1)) "$body"
check "the picture's last pixel" $((ox + width - 1)) $((oy + height - 1)) "$body"
check "the canvas right of the picture" $((ox + width)) "$oy" "!$body"
check "the canvas below the picture" "$ox" $((oy + height)) "!$body"
[ "$failed" -eq 0 ] || exit 1
echo "shows_picture: the picture is shown at the client origin ($ox, $oy), under a menu bar of $top pixels"
