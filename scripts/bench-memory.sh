#!/usr/bin/env bash
# Measures the editor's resident memory in a real window against mtPaint's, both driven by the
# same real input (bench/screen/memory_bench.cpp): at rest with a 4096 x 4096 picture open, and
# after strokes, undos, a paste and its merge. mtPaint, a peer paint program used for this
# measurement only, is installed from Debian where the package is available; where it is not,
# the editor's figures are printed without the comparison.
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
cmake --build "$out" --target tavrolin memory_bench -j "$(nproc)"
# No window manager: both programs put their windows where the benchmark looks.
scripts/xvfb-run-tests.sh --size 2600x1600 "$out/bench/memory_bench" "$out/tavrolin"
