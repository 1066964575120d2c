#!/usr/bin/env bash
# Builds the benchmarks (bench/*.cpp, one program bench_<name> each) with -O2 in build/bench,
# runs every one of them, and writes build/bench/summary.json with one verdict per target.
#
# Convention for benchmark programs (see bench/bench_ratio.h): a benchmark that has a target
# reports two counters, "ratio" (its time over a reference measured in the same run, such as a
# memcpy of the same bytes) and "limit" (the largest ratio that meets the target). Every
# benchmark with both counters becomes one verdict {name, ratio, limit, pass: ratio <= limit};
# other counters are shown but not judged. A program that does not build or run gives a
# failing verdict under its own name. Each program's console output is shown as it runs and its
# full results are kept in build/bench/<program>.json.
#
# Usage: scripts/bench.sh [FILTER]   (FILTER, a regular expression, picks benchmarks by name)
# Exits non-zero when any verdict fails.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build || exit 1

out=build/bench
filter=${1:-.}
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DTAVROLIN_QT=ON -DTAVROLIN_BENCH=ON >/dev/null || exit 1

verdicts=()
add_verdict() {  # name ratio limit pass
  verdicts+=("{\"name\": \"$1\", \"ratio\": $2, \"limit\": $3, \"pass\": $4}")
}

for src in bench/*.cpp; do
  program=bench_$(basename "$src" .cpp)
  if ! cmake --build "$out" --target "$program" -j "$(nproc)" >"$out/$program.build.log" 2>&1; then
    echo "== $program did not build (see $out/$program.build.log)"
    add_verdict "$program" null null false
    continue
  fi
  binary=$(find "$out" -type f -name "$program" -perm -u+x | head -n 1)
  echo "== $program"
  if ! "$binary" --benchmark_filter="$filter" --benchmark_format=console \
      --benchmark_out="$out/$program.json" --benchmark_out_format=json; then
    add_verdict "$program" null null false
    continue
  fi
  # Google Benchmark writes one field per line; take name, ratio and limit of each benchmark.
  while IFS=$'\t' read -r name ratio limit; do
    pass=$(awk -v r="$ratio" -v l="$limit" 'BEGIN { print (r + 0 <= l + 0) ? "true" : "false" }')
    add_verdict "$name" "$ratio" "$limit" "$pass"
  done < <(awk '
    /^ *"name": / { if (name != "" && ratio != "" && limit != "") print name "\t" ratio "\t" limit
                    name = $0; sub(/^ *"name": "/, "", name); sub(/",$/, "", name); ratio = ""; limit = "" }
    /^ *"ratio": / { ratio = $2; sub(/,$/, "", ratio) }
    /^ *"limit": / { limit = $2; sub(/,$/, "", limit) }
    END { if (name != "" && ratio != "" && limit != "") print name "\t" ratio "\t" limit }
  ' "$out/$program.json")
done

{
  echo "["
  for i in "${!verdicts[@]}"; do
    sep=,
    [ "$i" -eq $((${#verdicts[@]} - 1)) ] && sep=
    echo "${verdicts[$i]}$sep"
  done
  echo "]"
} >"$out/summary.json"

echo "== summary ($out/summary.json)"
status=0
for v in "${verdicts[@]}"; do
  echo "$v"
  [[ $v == *'"pass": false'* ]] && status=1
done
exit $status
