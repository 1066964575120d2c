#!/usr/bin/env bash
# Runs a command in a headless Wayland session of its own:
#   scripts/wayland-session.sh [--no-xwayland] [--size WxH] mutter|kwin_wayland|weston|sway COMMAND...
# The command sees WAYLAND_DISPLAY and XDG_RUNTIME_DIR, and DISPLAY (with XAUTHORITY where the
# compositor wants one) when XWayland runs; DISPLAY is unset without it. Exits 77 (skipped) when the
# compositor is not installed. weston runs in a window of an Xvfb of its own where there is one, so
# that it has a seat: WAYLAND_SESSION_INPUT names that X display, whose pointer (xdotool) is weston's.
# WAYLAND_SESSION_BUS is the session bus of mutter and kwin_wayland (their remote-desktop, fake-input
# and screenshot interfaces, which kwin opens to any client here); WAYLAND_SESSION_SIZE the screen.
set -euo pipefail
xwayland=1
size=1600x1000
while [ $# -gt 0 ]; do
  case "$1" in
    --no-xwayland) xwayland=0; shift ;;
    --size) size=$2; shift 2 ;;
    *) break ;;
  esac
done
session=${1:?usage: wayland-session.sh [--no-xwayland] [--size WxH] mutter|kwin_wayland|weston|sway COMMAND...}
shift
case "$session" in
  mutter | kwin_wayland | weston | sway) ;;
  *) echo "wayland-session: unknown session '$session' (mutter, kwin_wayland, weston, sway)" >&2; exit 2 ;;
esac
if ! command -v "$session" >/dev/null 2>&1; then
  echo "wayland-session: $session is not installed (scripts/deps.sh wayland installs it); skipped" >&2
  exit 77
fi
width=${size%x*}
height=${size#*x}

dir=$(mktemp -d /tmp/tavrolin-wayland.XXXXXX)
runtime=$dir/runtime
mkdir -m 700 "$runtime"
envfile=$dir/env
socket=tavrolin-$session
# Each compositor starts this as its own client, so it learns the display names the compositor
# hands its clients, whichever numbers it picked.
dump=$dir/dump.sh
{
  echo '#!/bin/sh'
  # sway runs as another user: its XWayland lets this session's user in.
  [ "$session" = sway ] && [ $xwayland -eq 1 ] && echo 'xhost "+si:localuser:$(id -un 0)" >/dev/null 2>&1'
  # It stays while the session does (mutter ends with it), and no longer: sway does not end it.
  echo "printenv > $envfile.part; mv $envfile.part $envfile; while [ -d $dir ]; do sleep 0.5; done"
} >"$dump"
chmod 755 "$dump"
pid=
xvfb=
input=
cleanup() {
  if [ -n "$pid" ]; then
    kill -- "-$pid" 2>/dev/null || true
    # mutter told to end while a client is still connected can spin instead of exiting.
    for _ in $(seq 30); do kill -0 -- "-$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null || true
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

log=$dir/log
case "$session" in
  mutter)
    x11=(--no-x11)
    [ $xwayland -eq 1 ] && x11=()
    XDG_RUNTIME_DIR=$runtime setsid dbus-run-session -- mutter --wayland --headless --virtual-monitor "$size" \
      --wayland-display="$socket" "${x11[@]}" "$dump" >"$log" 2>&1 &
    ;;
  kwin_wayland)
    # The packaged binary carries a file capability that a container refuses; a plain copy of it,
    # under its own name so that it finds its platform plugin, runs.
    mkdir "$dir/bin"
    cp "$(command -v kwin_wayland)" "$dir/bin/kwin_wayland"
    x11=()
    [ $xwayland -eq 1 ] && x11=(--xwayland)
    XDG_RUNTIME_DIR=$runtime KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
      setsid dbus-run-session -- "$dir/bin/kwin_wayland" --virtual "${x11[@]}" \
      --socket "$socket" --width "$width" --height "$height" "$dump" >"$log" 2>&1 &
    ;;
  weston)
    x11=()
    [ $xwayland -eq 1 ] && x11=(--xwayland)
    # Headless weston has no seat at all, and its XWayland ends when a program moves the pointer.
    backend=(--backend=headless-backend.so)
    if command -v Xvfb >/dev/null 2>&1; then
      fifo=$dir/displayfd
      mkfifo "$fifo"
      # Larger than weston's window, so the pointer can enter it from outside.
      Xvfb -displayfd 3 -screen 0 "$((width + 64))x$((height + 64))x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
      xvfb=$!
      read -r number <"$fifo"
      input=:$number
      backend=(--backend=x11-backend.so --output-count=1)
    fi
    # --debug lets weston-screenshooter take screenshots.
    DISPLAY=$input XDG_RUNTIME_DIR=$runtime setsid weston "${backend[@]}" --use-pixman --debug "${x11[@]}" \
      --socket="$socket" --width="$width" --height="$height" --idle-time=0 >"$log" 2>&1 &
    ;;
  sway)
    # sway refuses to run as root; it runs as nobody, and a client of any user can reach its socket.
    config=$dir/sway.conf
    {
      if [ $xwayland -eq 1 ]; then echo "xwayland enable"; else echo "xwayland disable"; fi
      echo "output HEADLESS-1 resolution $size"
      echo "exec $dump"
    } >"$config"
    chmod 755 "$dir"
    chmod 644 "$config"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
      chown nobody "$runtime"
      chmod 777 "$dir"
      as_user=(runuser -u nobody --)
    fi
    setsid "${as_user[@]}" env XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
      WLR_LIBINPUT_NO_DEVICES=1 sway -c "$config" >"$log" 2>&1 &
    ;;
esac
pid=$!

for _ in $(seq 200); do
  [ -f "$envfile" ] && break
  if [ "$session" = weston ] && [ -S "$runtime/$socket" ]; then
    display=
    [ $xwayland -eq 1 ] && display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log")
    if [ $xwayland -eq 0 ] || [ -n "$display" ]; then
      printf 'WAYLAND_DISPLAY=%s\nDISPLAY=%s\n' "$socket" "$display" >"$envfile"
      break
    fi
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -f "$envfile" ]; then
  echo "wayland-session: $session did not start; its log:" >&2
  cat "$log" >&2
  exit 1
fi

value() { sed -n "s/^$1=//p" "$envfile" | head -n 1; }
export XDG_RUNTIME_DIR=$runtime
export WAYLAND_DISPLAY
WAYLAND_DISPLAY=$(value WAYLAND_DISPLAY)
unset DISPLAY XAUTHORITY QT_QPA_PLATFORM WAYLAND_SESSION_INPUT WAYLAND_SESSION_BUS
[ -n "$input" ] && export WAYLAND_SESSION_INPUT=$input
case "$session" in
  mutter | kwin_wayland) WAYLAND_SESSION_BUS=$(value DBUS_SESSION_BUS_ADDRESS) && export WAYLAND_SESSION_BUS ;;
esac
export WAYLAND_SESSION_SIZE=$size
if [ $xwayland -eq 1 ]; then
  DISPLAY=$(value DISPLAY)
  export DISPLAY
  auth=$(value XAUTHORITY)
  [ -n "$auth" ] && export XAUTHORITY=$auth
fi
set +e
"$@"
status=$?
set -e
exit $status
