#!/usr/bin/env bash
# Copies a picture in the editor BINARY, chooses File > Exit with a clipboard manager running, and
# checks that the editor ends soon after its window goes and that the picture can still be pasted
# as BMP (the very bytes of the file) and as PNG (the same pixels) from the manager.
# MANAGER is the tests' own clipboard_manager program (which keeps a copy when asked at exit), or
# "clipman" for xfce4-clipman (which keeps one at the time of the copy).
# Usage: clipboard_after_exit.sh BINARY MANAGER   (exits 77, skipped, without Xvfb or xfce4-clipman)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/install/wait_window.sh"
if [ -z "${AFTER_EXIT_INNER:-}" ]; then
  if [ "$2" = clipman ] && ! command -v xfce4-clipman >/dev/null 2>&1; then
    echo "clipboard_after_exit: xfce4-clipman is not installed (a Debian package); skipped" >&2
    exit 77
  fi
  AFTER_EXIT_INNER=1 exec "$root/scripts/xvfb-run-tests.sh" --wm --size 800x600 "$0" "$@"
fi
binary=$(realpath "$1")
work=$(mktemp -d)
editor= manager=
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
  [ -n "$manager" ] && kill -- "-$manager" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
fail() {
  echo "clipboard_after_exit ($2): $1" >&2
  [ -f kept/log ] && { echo "the manager's log and copies:"; cat kept/log; ls -l kept; } >&2
  exit 1
}
name=$(basename "$2")

if [ "$2" = clipman ]; then
  setsid dbus-run-session -- xfce4-clipman >clipman.log 2>&1 &
else
  mkdir kept
  setsid "$2" kept >/dev/null 2>&1 &
fi
manager=$!
# The manager is there once it owns CLIPBOARD_MANAGER; xclip cannot ask that, so wait a moment
# after the manager's first sign of life.
for _ in $(seq 100); do
  { [ "$2" = clipman ] && pgrep -s "$manager" -x xfce4-clipman >/dev/null; } || [ -s kept/log ] 2>/dev/null && break
  sleep 0.1
done
sleep 1

convert -size 60x40 gradient:'#ff0000-#0000ff' -fill '#00ff00' -draw 'rectangle 10,10 30,20' -type TrueColor \
  BMP3:picture.bmp
"$binary" picture.bmp 2>editor.log &
editor=$!
window=$(wait_window '^Tavrolin$' 20) ||
  fail "no window named Tavrolin appeared" "$name"
timeout 5 xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.5
# Edit > Copy (the opened picture is the selection), from the keyboard: Alt+F, then one menu right.
copied=
for _ in 1 2 3; do
  xdotool key --clearmodifiers alt+f; sleep 0.4; xdotool key Right; sleep 0.4; xdotool key c; sleep 0.5
  if xclip -selection clipboard -o -t image/bmp 2>/dev/null | cmp -s - picture.bmp; then copied=1; break; fi
  xdotool key Escape Escape; sleep 0.3
done
[ -n "$copied" ] || fail "Edit > Copy did not put the picture on the clipboard" "$name"

xdotool key --clearmodifiers alt+f; sleep 0.4; xdotool key x
start=$(date +%s%N)
while xdotool search --onlyvisible --name '^Tavrolin$' >/dev/null 2>&1; do
  [ $(($(date +%s%N) - start)) -lt 10000000000 ] || fail "File > Exit did not close the window" "$name"
  sleep 0.01
done
gone=$(date +%s%N)
wait "$editor" || fail "the editor exited with status $?" "$name"
editor=
ended=$(date +%s%N)
lived=$(((ended - gone) / 1000000))
echo "clipboard_after_exit ($name): the process ended ${lived} ms after its window went"
# Qt's own hand-over waits five seconds on a manager that does not answer.
[ "$lived" -lt 2500 ] || fail "the process lived on ${lived} ms after its window went" "$name"

sleep 0.5
xclip -selection clipboard -o -t image/bmp >after.bmp 2>/dev/null || true
cmp -s after.bmp picture.bmp || fail "the manager does not offer the picture's BMP bytes after Exit" "$name"
xclip -selection clipboard -o -t image/png >after.png 2>/dev/null || true
[ "$(compare -metric AE after.png picture.bmp null: 2>&1)" = 0 ] ||
  fail "the manager does not offer the picture's pixels as PNG after Exit" "$name"
if [ "$2" != clipman ]; then
  grep -q '^saved' kept/log || fail "the manager was not asked to keep a copy" "$name"
fi
echo "clipboard_after_exit ($name): BMP and PNG offered by the manager after Exit"
