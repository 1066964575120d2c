#!/usr/bin/env bash
# Measures the editor in a real window as a person sees it (bench/screen/screen_bench.cpp): each
# figure as a ratio against a bare X client measured in the same run, with no window manager and
# (the first paint) under openbox, and the resident memory
# against mtPaint's, a peer paint program used for that measurement only. mtPaint is installed
# from Debian where the package is available; where it is not, the memory figure is printed
# without the comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bench-build.sh tavrolin screen_bench bare_client
out=build/bench-screen
# Everything with no window manager; the first paint, and the presses right after it, again under
# openbox, where each program's frame and placement come first.
echo "== no window manager"
scripts/xvfb-run-tests.sh --size 4000x2300 "$out/bench/screen_bench" "$out/bench/bare_client" "$out/tavrolin"
echo "== openbox"
scripts/xvfb-run-tests.sh --wm=openbox --size 4000x2300 "$out/bench/screen_bench" "$out/bench/bare_client" \
  "$out/tavrolin" --first-paint 10
