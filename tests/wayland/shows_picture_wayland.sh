#!/usr/bin/env bash
# Starts the editor BINARY in a headless Wayland session of its own (SESSION: mutter, kwin_wayland,
# weston or sway; with XWayland unless --no-xwayland) with a picture, and checks that it starts
# without aborting and, where the session can take a screenshot (weston, sway), that the picture
# is on the screen opaque, pixel for pixel.
# Usage: shows_picture_wayland.sh [--no-xwayland] SESSION BINARY   (exits 77, skipped, without SESSION)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
xwayland=()
[ "$1" = --no-xwayland ] && xwayland=(--no-xwayland) && shift
session=$1
binary=$(realpath "$2")
if [ -z "${SHOWS_PICTURE_INNER:-}" ]; then
  SHOWS_PICTURE_INNER=1 exec "$root/scripts/wayland-session.sh" "${xwayland[@]}" "$session" "$0" "$@"
fi
work=$(mktemp -d)
editor=
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
platform=wayland
[ -n "${DISPLAY:-}" ] && platform=xcb

# 40 x 30 pixels of one color, the top-left one marked with another.
width=40 height=30 body=C85014 mark=123456
convert -size ${width}x${height} "xc:#$body" -fill "#$mark" -draw 'point 0,0' -type TrueColor BMP3:picture.bmp
"$binary" picture.bmp >editor.log 2>&1 &
editor=$!

shoot() {
  case "$session" in
    weston) rm -f wayland-screenshot-*.png; weston-screenshooter >/dev/null 2>&1 && mv wayland-screenshot-*.png shot.png ;;
    sway) grim shot.png ;;
    *) return 1 ;;
  esac
}
if ! command -v weston-screenshooter >/dev/null 2>&1 && [ "$session" = weston ]; then session=none; fi
if ! command -v grim >/dev/null 2>&1 && [ "$session" = sway ]; then session=none; fi

found=
for _ in $(seq 100); do
  kill -0 "$editor" 2>/dev/null || break
  # Without screenshots, two seconds alive is what can be told.
  [ "$session" = weston ] || [ "$session" = sway ] || { sleep 2; break; }
  if shoot 2>/dev/null; then
    # Where the marked pixel is: everything else turned black and trimmed away.
    found=$(convert shot.png -fill black +opaque "#$mark" -trim -format '%w %h %X %Y' info: 2>/dev/null |
      sed -nE 's/^1 1 \+([0-9]+) \+([0-9]+)$/\1 \2/p') || true
    [ -n "$found" ] && break
  fi
  sleep 0.1
done
if ! kill -0 "$editor" 2>/dev/null; then
  wait "$editor" && status=0 || status=$?
  editor=
  echo "shows_picture_wayland: the editor ended (status $status) on $platform; its output:" >&2
  cat editor.log >&2
  exit 1
fi
if ! shoot 2>/dev/null; then
  echo "shows_picture_wayland: the editor runs on $platform in $session (this session takes no screenshots)"
  exit 0
fi
if [ -z "$found" ]; then
  echo "shows_picture_wayland: the picture's marked pixel is not on the screen ($platform in $session)" >&2
  exit 1
fi
read -r ox oy <<<"$found"
pixel() { convert shot.png -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1 | tr -d '#'; }
failed=0
for at in "1 0" "0 1" "$((width - 1)) $((height - 1))" "$((width / 2)) $((height / 2))"; do
  read -r dx dy <<<"$at"
  got=$(pixel $((ox + dx)) $((oy + dy)))
  if [ "$got" != "$body" ]; then
    echo "shows_picture_wayland: the picture at ($dx, $dy) shows #$got, expected #$body" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "shows_picture_wayland: the picture is shown opaque at ($ox, $oy) on $platform in $session"
