#!/usr/bin/env bash
# Measures the editor's resident memory in a real window against mtPaint's, both driven by the
# same real input (bench/screen/memory_bench.cpp): at rest with a 4096 x 4096 picture open, and
# after strokes, undos, a paste and its merge. mtPaint, a peer paint program used for this
# measurement only, is installed from Debian where the package is available; where it is not,
# the editor's figures are printed without the comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bench-build.sh tavrolin memory_bench
out=build/bench-screen
# No window manager: both programs put their windows where the benchmark looks.
scripts/xvfb-run-tests.sh --size 2600x1600 "$out/bench/memory_bench" "$out/tavrolin"
