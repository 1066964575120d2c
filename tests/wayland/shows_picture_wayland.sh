#!/usr/bin/env bash
# Starts the editor BINARY in a headless Wayland session of its own (SESSION: mutter, kwin_wayland,
# weston or sway; with XWayland unless --no-xwayland) with a picture, and checks that it starts
# without aborting; where the picture can be seen (screenshots: weston's, grim, mutter's screen
# cast, kwin's screenshot interface; else the X server's copy of the window through XWayland), that
# it is shown opaque, pixel for pixel, uncovered by the tool windows; and where the pointer can be
# driven (weston's seat, a virtual pointer in sway, mutter's remote desktop, kwin's fake input, else
# XTest through XWayland), that a click of the pencil paints the pixel under the pointer and no
# other, and, where the screen is shot, that a click on the color box's red swatch makes the next
# one red. Where keys can be sent too, the toolbox is docked at the right
# edge of the main window's client under its caption, its close box hides it and View shows it; and
# where the driver's pointer drags the main window by its title bar (mutter, kwin), the toolbox follows.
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
source "$root/tests/install/editor_scratch.sh"
# A failure after the editor ended says so, with what it printed.
trap 'status=$?
if [ $status -ne 0 ] && [ -n "$editor" ] && ! kill -0 "$editor" 2>/dev/null; then
  echo "shows_picture_wayland: the editor had ended; its output:" >&2
  cat editor.log >&2
fi
cleanup' EXIT
platform=wayland
[ -n "${DISPLAY:-}" ] && platform=xcb

# 40 x 30 pixels of one color, the top-left one marked with another.
width=40 height=30 body=C85014 mark=123456
convert -size ${width}x${height} "xc:#$body" -fill "#$mark" -draw 'point 0,0' -type TrueColor BMP3:picture.bmp
"$binary" picture.bmp >editor.log 2>&1 &
editor=$!

# sway without XWayland, mutter and kwin are driven through their own interfaces by drive.py.
driver=
if [ "$session" = mutter ] || [ "$session" = kwin_wayland ] || { [ "$session" = sway ] && [ -z "${DISPLAY:-}" ]; }; then
  coproc DRIVER { "$root/tests/wayland/drive.py" "$session" 2>driver.log; }
  driverpid=$DRIVER_PID
  if read -r answer <&"${DRIVER[0]}" && [ "$answer" = ready ]; then
    driver=$session
  else
    echo "shows_picture_wayland: $session cannot be driven here: $(cat driver.log)"
    wait "$driverpid" 2>/dev/null || true
  fi
fi
# Sends a line to the driver and waits for its answer.
drive() {
  local answer
  echo "$*" >&"${DRIVER[1]}"
  read -r answer <&"${DRIVER[0]}" && [ "$answer" = ok ] || {
    echo "shows_picture_wayland: $session: '$*' failed: $answer" >&2
    return 1
  }
}

if ! command -v weston-screenshooter >/dev/null 2>&1 && [ "$session" = weston ]; then session=none; fi
if ! command -v grim >/dev/null 2>&1 && [ "$session" = sway ]; then session=none; fi
screenshots=0
if [ "$session" = weston ] || [ "$session" = sway ] || [ -n "$driver" ]; then screenshots=1; fi
# shot.png: the screen, or through XWayland where the session takes no screenshots, the main
# window as the X server holds it; base is where that image lies on the screen.
base="0 0"
shoot() {
  if [ -n "$driver" ]; then
    drive shot shot.png
    return
  fi
  case "$session" in
    weston) rm -f wayland-screenshot-*.png; weston-screenshooter >/dev/null 2>&1 && mv wayland-screenshot-*.png shot.png ;;
    sway) grim shot.png ;;
    *)
      [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null 2>&1 || return 1
      local id
      id=$(xdotool search --onlyvisible --name '^Tavrolin$' 2>/dev/null | head -n 1) || true
      [ -n "$id" ] || return 1
      base=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
      import -window "$id" shot.png
      ;;
  esac
}
# Where the marked pixel of shot.png is on the screen: the one with the body to its right and below
# (a desktop's gradient may hold the mark's color too).
marked() {
  local at mx my bx by
  at=$(convert shot.png -alpha off -depth 8 ppm:- | /usr/bin/env python3 -c '
import sys
data = sys.stdin.buffer.read()
fields = data.split(maxsplit=4)
width, start = int(fields[1]), len(data) - int(fields[1]) * int(fields[2]) * 3
mark, body = bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2])
at = data.find(mark + body, start)
while at >= 0:
    if (at - start) % 3 == 0 and data[at + width * 3:at + width * 3 + 3] == body:
        print((at - start) // 3 % width, (at - start) // 3 // width)
        break
    at = data.find(mark + body, at + 1)
' "$mark" "$body") || true
  [ -n "$at" ] || return 1
  read -r mx my <<<"$at"
  read -r bx by <<<"$base"
  echo "$((mx + bx)) $((my + by))"
}

found=
for _ in $(seq 100); do
  kill -0 "$editor" 2>/dev/null || break
  if shoot 2>/dev/null; then
    found=$(marked) && break
  elif [ "$screenshots" -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
    # Nothing to look at: two seconds alive is what can be told.
    sleep 2
    break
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
  echo "shows_picture_wayland: the editor runs on $platform in $session (the picture cannot be seen there)"
  exit 0
fi
if [ -z "$found" ]; then
  echo "shows_picture_wayland: the picture's marked pixel is not on the screen ($platform in $session)" >&2
  exit 1
fi
read -r ox oy <<<"$found"
# The picture's pixel (dx, dy) as shown.
pixel() {
  local bx by
  read -r bx by <<<"$base"
  convert shot.png -alpha off -crop "1x1+$((ox + $1 - bx))+$((oy + $2 - by))" -depth 8 txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -n 1 | tr -d '#'
}
# Checks lines of "dx dy color" against what is shown.
expect() {
  local failed=0 dx dy want got
  while read -r dx dy want; do
    got=$(pixel "$dx" "$dy")
    if [ "$got" != "$want" ]; then
      echo "shows_picture_wayland: $1: the picture at ($dx, $dy) shows #$got, expected #$want ($platform in $session)" >&2
      failed=1
    fi
  done
  return $failed
}
# Shoots until the picture's pixel (dx, dy) shows the color, for five seconds at the most.
await_pixel() {
  for _ in $(seq 50); do
    shoot 2>/dev/null && [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  return 1
}
expect "shown" <<EOF
1 0 $body
0 1 $body
$((width - 1)) $((height - 1)) $body
$((width / 2)) $((height / 2)) $body
EOF
echo "shows_picture_wayland: the picture is shown opaque at ($ox, $oy) on $platform in $session"

# Pixels that differ between two images, within a region of both (all of them without one).
differ() {
  convert "$1" -alpha off -crop "${3:-100%}" +repage one.png 2>/dev/null || { echo none; return; }
  convert "$2" -alpha off -crop "${3:-100%}" +repage other.png
  compare -metric AE one.png other.png null: 2>&1 || true
}
# Shoots until the screen settles into shot.png ("steady"), other than FILE ("other") or as FILE
# ("same") in REGION (all of the screen without one). Settled: three shots alike, the first HOLD ms
# before the last (weston shows a menu through XWayland for about a second after a key chose its item).
settle() {
  local steady=-1 since=0 now
  rm -f previous.png
  for _ in $(seq 50); do
    sleep 0.15
    now=$(date +%s%3N)
    shoot 2>/dev/null || continue
    if [ "$(differ previous.png shot.png)" = 0 ]; then
      steady=$((steady + 1))
    else
      steady=0 since=$now
    fi
    if [ "$steady" -ge 2 ] && [ $((now - since)) -ge "${HOLD:-0}" ]; then
      [ "$1" = steady ] && return 0
      local changed
      changed=$(differ "$2" shot.png "${3:-}")
      if { [ "$1" = other ] && [ "$changed" != 0 ]; } || { [ "$1" = same ] && [ "$changed" = 0 ]; }; then return 0; fi
    fi
    cp shot.png previous.png
  done
  return 1
}
# The pointer: weston's seat is the pointer of its Xvfb, entered from outside weston's window;
# the driver's where there is one; through XWayland, XTest.
pointer=
away="0 0"
if [ -n "$driver" ]; then
  pointer=driver
  read -r screenw screenh < <(convert shot.png -format "%w %h\n" info:)
  away="$((screenw - 1)) $((screenh - 1))"
elif [ -n "${WAYLAND_SESSION_INPUT:-}" ]; then
  pointer=$WAYLAND_SESSION_INPUT
  away=$(DISPLAY=$pointer xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1] - 1, d[2] - 1}')
elif [ -n "${DISPLAY:-}" ] && [ "$session" != weston ]; then
  pointer=$DISPLAY
fi
if [ -z "$pointer" ] || { [ "$pointer" != driver ] && ! command -v xdotool >/dev/null 2>&1; }; then
  echo "shows_picture_wayland: no pointer to drive in $session on $platform; the stroke is not checked"
  exit 0
fi
read -r awayx awayy <<<"$away"
# Moves the pointer to each point in turn and clicks there, then leaves it off the picture, where
# a cursor drawn into the screenshot covers none of it.
click() {
  local x y
  while [ $# -gt 1 ]; do
    x=$1 y=$2
    shift 2
    if [ "$pointer" = driver ]; then
      drive move "$x" "$y" && sleep 0.3 && drive down && drive up && sleep 0.2 || return 1
    else
      DISPLAY=$pointer xdotool mousemove "$x" "$y" sleep 0.3 click 1 sleep 0.2
    fi
  done
  if [ "$pointer" = driver ]; then
    drive move $((ox + width + 40)) $((oy + height + 40))
  else
    DISPLAY=$pointer xdotool mousemove $((ox + width + 40)) $((oy + height + 40))
  fi
}
# The first click once the screen has settled: sway's XWayland window, just shown, once missed one
# under load.
settle steady || true
# The pencil is the tool at start and white its color: a click paints the one pixel under the pointer.
tx=7 ty=5
if [ "$pointer" = driver ]; then
  drive move "$awayx" "$awayy"
else
  DISPLAY=$pointer xdotool mousemove "$awayx" "$awayy"
fi
sleep 0.2
click $((ox + tx)) $((oy + ty))
await_pixel $tx $ty FFFFFF || true
expect "a click at ($tx, $ty)" <<EOF
$tx $ty FFFFFF
$((tx - 1)) $ty $body
$((tx + 1)) $ty $body
$tx $((ty - 1)) $body
$tx $((ty + 1)) $body
EOF
echo "shows_picture_wayland: a click paints the pixel under the pointer on $platform in $session"

# The color box, docked over the main window or beside it: a click on its red swatch chooses red,
# and the pencil then paints red. Only where the whole screen is shot.
[ "$screenshots" -eq 1 ] || exit 0
# Below the picture's top and right of its left edge: a window icon on a caption may hold red too.
swatch=$(convert shot.png -alpha off -crop "+$ox+$oy" -fill black +opaque '#FF0000' -trim -format '%w %h %X %Y' info: \
  2>/dev/null) || true
read -r sw sh sx sy <<<"${swatch//+/}"
if [ -z "${sy:-}" ] || [ "$sw" -gt 40 ] || [ "$sh" -gt 40 ]; then
  echo "shows_picture_wayland: no red swatch of the color box on the screen ($platform in $session)" >&2
  exit 1
fi
rx=$((tx + 4))
click $((sx + sw / 2)) $((sy + sh / 2)) $((ox + rx)) $((oy + ty))
await_pixel $rx $ty FF0000 || true
expect "red chosen in the color box" <<EOF
$rx $ty FF0000
$tx $ty FFFFFF
EOF
echo "shows_picture_wayland: the color box's swatch is chosen where it is shown on $platform in $session"

# The toolbox: View hides it and shows it again, at the right edge of the main window's client under
# its caption, and its close box hides it. Only where the whole screen is shot and keys can be sent.
keys() {
  if [ "$pointer" = driver ]; then
    drive key "$1" 2>/dev/null
  else
    DISPLAY=$pointer xdotool key "$1"
  fi
}
# Escape first: a virtual keyboard's first key may only wake the client, and an Alt just after a menu
# closed may not open the next one (mutter's remote desktop, kwin's fake input). T waits until the
# View menu is on the screen. Fails with 1 where no keys can be sent, 2 where the menu did not open.
toggle_toolbox() {
  keys Escape && sleep 0.3 || return 1
  shoot 2>/dev/null && cp shot.png before-menu.png || return 1
  keys alt+v || return 1
  settle other before-menu.png || return 2
  keys t
}
no_menu() {
  echo "shows_picture_wayland: Alt+V opened no View menu ($platform in $session)" >&2
  exit 1
}
cp shot.png shown.png
toggled=0
toggle_toolbox || toggled=$?
if [ "$toggled" = 1 ]; then
  echo "shows_picture_wayland: no keys to send in $session on $platform; the toolbox is not checked: $(tail -n 1 driver.log 2>/dev/null)"
  exit 0
fi
[ "$toggled" = 0 ] || no_menu
if ! HOLD=2000 settle other shown.png; then
  echo "shows_picture_wayland: View's toolbox item changed nothing on the screen ($platform in $session)" >&2
  exit 1
fi
cp shot.png hidden.png
# Only below the picture's top, where the toolbox docks: weston's panel clock above may have turned
# a minute between the two shots.
for f in shown hidden; do convert $f.png -fill black -draw "rectangle 0,0 100000,$((oy - 1))" $f-body.png; done
compare shown-body.png hidden-body.png -compose src -highlight-color white -lowlight-color black diff.png 2>/dev/null || true
read -r bw bh bx by < <(convert diff.png -trim -format '%w %h %X %Y\n' info: | tr -d +)
color() { convert "$1" -alpha off -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1; }
mid=$((by + bh / 2))
right=$((bx + bw - 1))
ground=$(color hidden.png "$bx" "$mid")
# How far the client's ground goes on right of the toolbox.
beyond=0
while [ $beyond -lt 20 ] && [ "$(color hidden.png $((right + 1 + beyond)) "$mid")" = "$ground" ]; do beyond=$((beyond + 1)); done
caption=$(convert shown.png -alpha off -crop "$((bw / 2))x1+$((bx + 2))+$((by + 3))" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' |
  sort | uniq -c | sort -rn | head -n 1)
echo "shows_picture_wayland: the toolbox is ${bw} x ${bh} at ($bx, $by), $beyond px left of the client's right edge," \
  "$((by - oy)) px below the picture's top, its caption row ${caption} ($platform in $session)"
read -r count captioncolor <<<"$caption"
if [ "$beyond" -ne 0 ] || [ "$by" -ne "$oy" ] || [ "$count" -ne $((bw / 2)) ] || [ "$captioncolor" = "$ground" ]; then
  echo "shows_picture_wayland: the toolbox is not docked under its caption at the top right of the client" \
    "($platform in $session)" >&2
  exit 1
fi
# Shown again it may be the active one: its caption aside, it looks as before.
whole=${bw}x${bh}+$bx+$by
toolbody=${bw}x$((bh - 16))+$bx+$((by + 16))
toggled=0
toggle_toolbox || toggled=$?
[ "$toggled" = 2 ] && no_menu
if [ "$toggled" != 0 ] || ! settle same shown.png "$toolbody"; then
  echo "shows_picture_wayland: View does not show the toolbox again as it was ($platform in $session)" >&2
  exit 1
fi
# The close box: the black of its cross at the caption's right end (where on the screen: the crop
# keeps its place).
cross=$(convert shown.png -alpha off -crop "14x14+$((right - 13))+$by" -fill white +opaque black -trim \
  -format '%w %h %X %Y\n' info: | tr -d +)
read -r cw ch cx cy <<<"$cross"
click $((cx + cw / 2)) $((cy + ch / 2))
if ! settle same hidden.png "$whole"; then
  echo "shows_picture_wayland: the toolbox's close box does not hide it ($platform in $session)" >&2
  exit 1
fi
if ! toggle_toolbox || ! settle same shown.png "$toolbody"; then
  echo "shows_picture_wayland: View does not show the closed toolbox again ($platform in $session)" >&2
  exit 1
fi
echo "shows_picture_wayland: the toolbox docks at the client's top right under its caption; its close box hides it" \
  "and View shows it ($platform in $session)"

# The main window dragged by its title bar with the driver's pointer (mutter, kwin): the picture
# goes where the pointer took it, and the toolbox with it, docked as before.
[ -n "$driver" ] && [ "$session" != sway ] || exit 0
dx=120 dy=60
drive move $((ox + 300)) $((oy - 36))
drive down
for step in 1 2 3 4 5 6; do
  drive move $((ox + 300 + dx * step / 6)) $((oy - 36 + dy * step / 6))
  sleep 0.05
done
drive up
drive move "$awayx" "$awayy"
moved=
for _ in $(seq 50); do
  sleep 0.1
  shoot 2>/dev/null || continue
  moved=$(marked) || continue
  [ "$moved" != "$ox $oy" ] && break
done
convert shown.png -alpha off -crop "$toolbody" +repage before.png
convert shot.png -alpha off -crop "${bw}x$((bh - 16))+$((bx + dx))+$((by + 16 + dy))" +repage after.png
if [ "$moved" != "$((ox + dx)) $((oy + dy))" ] || [ "$(compare -metric AE before.png after.png null: 2>&1 || true)" != 0 ]; then
  echo "shows_picture_wayland: dragged by ($dx, $dy), the picture is at (${moved:-nowhere}) and the toolbox" \
    "did not follow it ($platform in $session)" >&2
  exit 1
fi
echo "shows_picture_wayland: the main window dragged by ($dx, $dy) took the toolbox with it ($platform in $session)"
