#!/usr/bin/env bash
# Builds and starts the editor: scripts/run.sh [FILE.bmp]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "tavrolin: no display to show the editor on (set DISPLAY, or run it under Xvfb)" >&2
  exit 1
fi
"$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build/run" -DCMAKE_BUILD_TYPE=Release -DTAVROLIN_BENCH=OFF >/dev/null
cmake --build "$root/build/run" -j "$(nproc)" --target tavrolin >"$root/build/run/build.log" 2>&1 ||
  { tail -40 "$root/build/run/build.log" >&2; echo "tavrolin: the build failed (log: build/run/build.log)" >&2; exit 1; }
if [ ! -x "$root/build/run/tavrolin" ]; then
  echo "tavrolin: the editor is not built yet" >&2
  exit 1
fi
# Wayland refuses to let a program place its own windows, and the tool windows dock by position.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "tavrolin: using the X11 platform (XWayland) so the tool windows can dock"
  export QT_QPA_PLATFORM=xcb
fi
# The canvas is shown at 1:1, so Qt must not scale it.
if [ -n "${QT_SCALE_FACTOR:-}${QT_SCREEN_SCALE_FACTORS:-}" ] || [ "${QT_AUTO_SCREEN_SCALE_FACTOR:-}" = 1 ]; then
  echo "tavrolin: keeping Qt's scale factor at 1 so the canvas shows at 1:1"
fi
export QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
exec "$root/build/run/tavrolin" "$@"
