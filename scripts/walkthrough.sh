#!/usr/bin/env bash
# Walks through the editor as a new user would, under an X server of its own with a window
# manager: opens a picture, draws with each tool, copies, pastes, skews, blends and saves.
# Writes screenshots, the saved picture and the resource sheet to build/walkthrough/, and the
# README's screenshot to docs/screenshot.png.   Usage: scripts/walkthrough.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/walkthrough"
build="$root/build/walkthrough-build"
if [ -z "${WALKTHROUGH_INNER:-}" ]; then
  "$root/scripts/deps.sh" test
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVROLIN_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tavrolin resource-sheet >"$build/build.log" 2>&1 ||
    { tail -30 "$build/build.log"; exit 1; }
  rm -rf "$out" && mkdir -p "$out"
  WALKTHROUGH_INNER=1 exec "$root/scripts/xvfb-run-tests.sh" --wm --size 1280x860 "$0"
fi

shot() { import -window root "$out/$1.png"; echo "walkthrough: $1"; }
geometry() {  # window name -> X Y W H of its client area
  local id
  id=$(xdotool search --onlyvisible --name "$1" | head -1)
  # xwininfo gives the client area on the screen; xdotool adds the frame to the position.
  xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
pause() { sleep "${1:-0.25}"; }
click() { xdotool mousemove "$1" "$2" click 1; pause; }
drag() {  # x0 y0 x1 y1: a drag in eight steps
  xdotool mousemove "$1" "$2" mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8)); sleep 0.03
  done
  xdotool mouseup 1; pause
}

# A picture to open: a soft gradient with a few shapes, 24-bit.
convert -size 760x520 gradient:'#fdf6e3-#9fc5e8' -fill '#e06666' -draw 'circle 420,110 470,150' \
  -fill '#93c47d' -draw 'rectangle 40,250 200,340' BMP3:"$out/picture.bmp"

"$build/tavrolin" "$out/picture.bmp" &
editor=$!
trap 'kill $editor 2>/dev/null || true' EXIT
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Tavrolin$' >/dev/null 2>&1 && break; sleep 0.1; done
pause 1.5
read -r MX MY MW MH < <(geometry '^Tavrolin$')
cx=$MX; cy=$((MY + 19))   # the canvas origin, below the menu bar
read -r TX TY TW TH < <(geometry 'ﾂｰﾙ')
tool() {  # tool number -> click its button
  local col=$(($1 % 2)) row=$(($1 / 2))
  click $((TX + TW / 4 + col * TW / 2)) $((TY + TH * (2 * row + 1) / 12))
}
menu() {  # bar x offset, then the item's access key
  click $((MX + $1)) $((MY + 9)); pause 0.5; xdotool key "$2"; pause 0.5
}
read -r CX CY CW CH < <(geometry 'ｶﾗｰ')
color() {  # basic color number [button]: left sets the primary color, right the secondary
  xdotool mousemove $((CX + 9 + 18 * ($1 % 2))) $((CY + 85 + 18 * ($1 / 2))) click "${2:-1}"; pause
}
shot 01-opened

color 4; color 15 3
tool 0; drag $((cx + 60)) $((cy + 60)) $((cx + 160)) $((cy + 90))            # pencil
tool 1; drag $((cx + 60)) $((cy + 100)) $((cx + 160)) $((cy + 130))          # brush
tool 3; drag $((cx + 200)) $((cy + 40)) $((cx + 300)) $((cy + 120))          # line
color 13
tool 4; drag $((cx + 320)) $((cy + 40)) $((cx + 380)) $((cy + 100))          # rectangle
color 10
tool 5; drag $((cx + 390)) $((cy + 200)) $((cx + 450)) $((cy + 260))         # filled rectangle
color 7
tool 6; drag $((cx + 230)) $((cy + 150)) $((cx + 320)) $((cy + 210))         # ellipse
color 14
tool 7; drag $((cx + 250)) $((cy + 260)) $((cx + 330)) $((cy + 320))         # filled ellipse
tool 9; click $((cx + 420)) $((cy + 110))                                   # picker: the red disc
color 11
tool 8; click $((cx + 100)) $((cy + 290))                                   # fill the green box
tool 10; drag $((cx + 470)) $((cy + 280)) $((cx + 540)) $((cy + 360))        # gradient
shot 02-drawn
# The README's picture: the main window with its frame and the docked tool windows.
mkdir -p "$root/docs"
convert "$out/02-drawn.png" -crop "$((MW + 2))x$((MH + 25))+$((MX - 1))+$((MY - 20))" +repage "$root/docs/screenshot.png"

tool 2; drag $((cx + 190)) $((cy + 30)) $((cx + 340)) $((cy + 140))          # select
shot 03-selected
menu 70 c                                                                  # Edit > Copy
menu 70 p                                                                  # Edit > Paste
shot 04-pasted
drag $((cx + 60)) $((cy + 50)) $((cx + 160)) $((cy + 200))                   # move the picture
# The skew handle sits just above the picture's top-right corner: 150 x 110 at (100, 150).
drag $((cx + 100 + 150 + 5)) $((cy + 150 - 5)) $((cx + 100 + 150 + 45)) $((cy + 150 - 5))
shot 05-skewed
read -r AX AY AW AH < <(geometry '^透明$')
for _ in 1 2 3; do click $((AX + AW / 2 - 2)) $((AY + 26)); done             # blend: opacity down
shot 06-blended
click $((cx + 520)) $((cy + 40))                                            # merge it
shot 07-merged

menu 25 a                                                                   # File > Save As
pause 1
xdotool type --delay 15 "$out/saved.bmp"; xdotool key Return; pause 1.5
shot 08-saved
[ -s "$out/saved.bmp" ] && echo "walkthrough: saved $(stat -c %s "$out/saved.bmp") bytes to saved.bmp"

"$build/tests/resources/resource-sheet" "$out/resource-sheet.bmp"
convert "$out/resource-sheet.bmp" "$out/resource-sheet.png"
echo "walkthrough: resource sheet written"
