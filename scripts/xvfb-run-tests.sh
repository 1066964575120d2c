#!/usr/bin/env bash
# Runs a command on an X server of its own: scripts/xvfb-run-tests.sh [--wm[=NAME]] [--size WxH] COMMAND...
# --wm starts a window manager too, so windows get real frames: openbox (the default), xfwm4,
# kwin_x11 or mutter; none runs bare. Exits 77 (skipped) without Xvfb or without that window manager.
set -euo pipefail
wm=none
size=1600x1200
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=openbox; shift ;;
    --wm=*) wm=${1#--wm=}; shift ;;
    --size) size=$2; shift 2 ;;
    *) break ;;
  esac
done
# Each window manager as a test starts it: kwin and mutter need a session bus of their own.
case "$wm" in
  none) wmcommand=() ;;
  openbox) wmcommand=(openbox --sm-disable) ;;
  xfwm4) wmcommand=(dbus-run-session -- xfwm4 --compositor=off --sm-client-disable) ;;
  kwin_x11) wmcommand=(env KWIN_COMPOSE=N dbus-run-session -- kwin_x11 --replace) ;;
  mutter) wmcommand=(dbus-run-session -- mutter --x11 --replace --sm-disable) ;;
  *) echo "xvfb-run-tests: unknown window manager '$wm' (none, openbox, xfwm4, kwin_x11, mutter)" >&2; exit 2 ;;
esac
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "xvfb-run-tests: Xvfb is not installed (scripts/deps.sh test installs it); skipped" >&2
  exit 77
fi
if [ "$wm" != none ] && ! command -v "$wm" >/dev/null 2>&1; then
  echo "xvfb-run-tests: $wm is not installed (scripts/deps.sh desktops installs it); skipped" >&2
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
  # The window manager runs in a process group of its own, with its session bus.
  [ -n "$wmpid" ] && kill -- "-$wmpid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
if [ ${#wmcommand[@]} -gt 0 ]; then
  setsid "${wmcommand[@]}" >/dev/null 2>&1 &
  wmpid=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi
"$@"
