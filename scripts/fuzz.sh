#!/usr/bin/env bash
# Builds every fuzz target (fuzz/fuzz_*.cpp) as a libFuzzer program under clang with
# AddressSanitizer and UBSan, runs each for SECONDS seconds seeded from the shared BMP suite
# (copied into a scratch corpus, never into the repo), and prints executions, coverage and
# crashes. Exits non-zero when any target crashed; its inputs are kept in build/fuzz/artifacts.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build/fuzz
suite=${TAVROLIN_SHARED_DIR:-$(cd .. && pwd)/shared}/bmpsuite

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing; scripts/deps.sh test installs it" >&2
  exit 1
fi

# Runs a build step quietly and shows its output only when it fails.
quiet() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    tail -n 60 "$log"
    rm -f "$log"
    echo "fuzz: build step failed: $*" >&2
    exit 1
  fi
  rm -f "$log"
}

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
quiet cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DTAVROLIN_FUZZ=ON -DTAVROLIN_SANITIZE=OFF -DTAVROLIN_QT=OFF \
  -DTAVROLIN_BENCH=OFF

targets=()
for src in fuzz/fuzz_*.cpp; do
  [ -e "$src" ] && targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in fuzz/"
  exit 0
fi
quiet cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TMPDIR=$work

failed=0
for t in "${targets[@]}"; do
  corpus=$work/$t/corpus
  artifacts=$work/$t/artifacts
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$suite" ]; then
    find "$suite" -name '*.bmp' -exec cp {} "$corpus/" \;
  else
    echo "fuzz: no BMP suite at $suite; $t starts from an empty corpus"
  fi
  log=$work/$t.log
  rc=0
  "$build/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  corp=$(grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1 || true)
  crashes=$(find "$artifacts" -type f | wc -l)
  echo "fuzz: $t: ${seconds}s, executions ${execs:-?}, ${cov:-cov: ?}, ${corp:-corp: ?}, crashes $crashes"
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    tail -n 60 "$log"
    mkdir -p "$build/artifacts"
    cp -r "$artifacts/." "$build/artifacts/" 2>/dev/null || true
    echo "fuzz: $t failed (exit $rc); inputs kept in $build/artifacts"
  fi
done
exit $failed
