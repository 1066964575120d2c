#!/usr/bin/env bash
# How long scripts/run.sh takes to start the editor on a current build, against starting the
# built program directly, measured in the same run: both start "tavrolin --version", which exits
# before Qt starts, so what is left is the script's own work (package query, build check, exec).
# Usage: scripts/startup-bench.sh [RUNS]   Exits non-zero when the script adds more than 150 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
limit_ms=150
binary=build/run/tavrolin
# The first run builds whatever is not current; every timed run then starts on a current build.
DISPLAY=${DISPLAY:-:0} scripts/run.sh --version >/dev/null

elapsed_ms() {  # command... -> wall time in milliseconds
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) / 1000 ))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

script=() direct=()
for _ in $(seq "$runs"); do
  # Interleaved, so that a busy moment of the machine falls on both.
  script+=("$(DISPLAY=${DISPLAY:-:0} elapsed_ms scripts/run.sh --version)")
  direct+=("$(elapsed_ms "$binary" --version)")
done
s=$(median "${script[@]}") d=$(median "${direct[@]}")
added=$((s - d))
ratio=$(awk -v s="$s" -v d="$d" 'BEGIN { printf "%.1f", (d > 0 ? s / d : 0) }')
echo "start of tavrolin --version, median of $runs runs on a current build:"
echo "  scripts/run.sh:        $s ms"
echo "  build/run/tavrolin:    $d ms"
echo "  added by the script:   $added ms (limit $limit_ms ms); ratio script / program $ratio"
[ "$added" -le "$limit_ms" ]
