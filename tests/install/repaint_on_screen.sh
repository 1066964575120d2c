#!/usr/bin/env bash
# Starts the editor BINARY on an X server of its own, draws pencil strokes in its real window by
# real input, and checks that the screen then equals what the window shows once it is mapped
# again and painted whole: each paint presented exactly what it changed.
# Usage: repaint_on_screen.sh BINARY   (exits 77, skipped, without Xvfb)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${REPAINT_ON_SCREEN_INNER:-}" ]; then
  REPAINT_ON_SCREEN_INNER=1 exec "$root/scripts/xvfb-run-tests.sh" --size 800x600 "$0" "$@"
fi
binary=$(realpath "$1")
source "$root/tests/install/editor_scratch.sh"
source "$root/tests/install/wait_window.sh"

width=300 height=200 body=406080
convert -size ${width}x${height} "xc:#$body" -type TrueColor "BMP3:./picture.bmp"
"$binary" picture.bmp &
editor=$!
window=$(wait_window '^Tavrolin$' 20) ||
  { echo "repaint_on_screen: no window named Tavrolin appeared" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT of the window
for _ in $(seq 100); do
  import -window root shot.png
  top=$(convert shot.png -crop "1x80+$((X + 1))+$Y" -depth 8 txt:- | grep -i "#$body" | head -n 1 | sed -E 's/^0,([0-9]+):.*/\1/') || true
  [ -n "$top" ] && break
  sleep 0.1
done
[ -n "$top" ] || { echo "repaint_on_screen: the picture did not show" >&2; exit 1; }
ox=$X oy=$((Y + top))

# The pencil draws white: strokes of short and long moves, one crossing back over another.
stroke() {  # x y then pairs of points, in client coordinates
  xdotool mousemove $((ox + $1)) $((oy + $2)) mousedown 1
  shift 2
  while [ $# -ge 2 ]; do
    xdotool mousemove $((ox + $1)) $((oy + $2))
    shift 2
  done
  xdotool mouseup 1
}
stroke 20 20 23 21 26 22 80 90 40 150 45 152
stroke 200 30 150 120 260 180 10 100
sleep 0.5
import -window root -crop "${width}x${height}+$ox+$oy" +repage drawn.png
white=$(convert drawn.png -fill black +opaque white -format '%[fx:mean*w*h]' info:)
[ "${white%.*}" -gt 100 ] || { echo "repaint_on_screen: the strokes did not show ($white white pixels)" >&2; exit 1; }

xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
sleep 0.5
import -window root -crop "${width}x${height}+$ox+$oy" +repage whole.png
differing=$(compare -metric AE drawn.png whole.png null: 2>&1 || true)
if [ "$differing" != 0 ]; then
  echo "repaint_on_screen: $differing pixels of the strokes differ from the window painted whole" >&2
  exit 1
fi
echo "repaint_on_screen: $white pixels drawn, the screen equals the window painted whole"
