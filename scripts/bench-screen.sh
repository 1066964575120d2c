#!/usr/bin/env bash
# Measures the editor in a real window as a person sees it (bench/screen/screen_bench.cpp): each
# figure as a ratio against a bare X client measured in the same run, with no window manager and
# (the first paint) under openbox, and the resident memory
# against mtPaint's, a peer paint program used for that measurement only. mtPaint is installed
# from Debian where the package is available; where it is not, the memory figure is printed
# without the comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
scripts/deps.sh screen
if [ ! -x /usr/bin/mtpaint ]; then
  if apt-cache policy mtpaint 2>/dev/null | grep -q 'Candidate: [0-9]'; then
    echo "Installing mtPaint to measure against"
    root=()
    [ "$(id -u)" -eq 0 ] || root=(sudo)
    DEBIAN_FRONTEND=noninteractive "${root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq mtpaint
  else
    echo "mtPaint is not available from this machine's package sources: no memory comparison"
  fi
fi
out=build/bench-screen
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DTAVROLIN_BENCH=ON -DTAVROLIN_SANITIZE=OFF >/dev/null
cmake --build "$out" --target tavrolin screen_bench bare_client -j "$(nproc)"
# Everything with no window manager; the first paint, and the presses right after it, again under
# openbox, where each program's frame and placement come first.
echo "== no window manager"
scripts/xvfb-run-tests.sh --size 4000x2300 "$out/bench/screen_bench" "$out/bench/bare_client" "$out/tavrolin"
echo "== openbox"
scripts/xvfb-run-tests.sh --wm=openbox --size 4000x2300 "$out/bench/screen_bench" "$out/bench/bare_client" \
  "$out/tavrolin" --first-paint 10
