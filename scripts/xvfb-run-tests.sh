#!/usr/bin/env bash
# Runs a command on an X server of its own: scripts/xvfb-run-tests.sh [--wm] [--size WxH] COMMAND...
# --wm also starts openbox, so windows get real frames. Exits 77 (skipped) without Xvfb.
set -euo pipefail
wm=no
size=1600x1200
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=yes; shift ;;
    --size) size=$2; shift 2 ;;
    *) break ;;
  esac
done
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "xvfb-run-tests: Xvfb is not installed (scripts/deps.sh test installs it); skipped" >&2
  exit 77
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$fifo"
rm -f "$fifo"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
wmpid=
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
if [ "$wm" = yes ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  wmpid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi
"$@"
