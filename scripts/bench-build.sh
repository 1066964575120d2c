#!/usr/bin/env bash
# Builds what a screen benchmark runs into build/bench-screen (Release), with the X server, input
# and mtPaint it measures against:   scripts/bench-build.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
scripts/deps.sh screen
scripts/mtpaint.sh
cmake -S . -B build/bench-screen -DCMAKE_BUILD_TYPE=Release -DTAVROLIN_BENCH=ON -DTAVROLIN_SANITIZE=OFF >/dev/null
cmake --build build/bench-screen --target "$@" -j "$(nproc)"
