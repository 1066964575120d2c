#!/usr/bin/env bash
# Builds and starts the editor: scripts/run.sh [FILE.bmp]
# On a current build it only checks the build and starts the program: the program itself sets
# what Qt needs (the X11 platform under Wayland, no scaling), as it does when the menu starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$root/build/run
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "tavrolin: no display to show the editor on (set DISPLAY, or run it under Xvfb)" >&2
  exit 1
fi
"$root/scripts/deps.sh" run
# Configured once, with Ninja, whose check of a current build takes a few milliseconds; the build
# re-runs the configure step by itself when a CMakeLists.txt changes.
if [ ! -f "$build/build.ninja" ]; then
  rm -rf "$build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVROLIN_BENCH=OFF >/dev/null
fi
ninja -C "$build" -j "$(nproc)" tavrolin >"$build/build.log" 2>&1 ||
  { tail -40 "$build/build.log" >&2; echo "tavrolin: the build failed (log: build/run/build.log)" >&2; exit 1; }
exec "$build/tavrolin" "$@"
