#!/usr/bin/env bash
# Checks that every C++ file is as clang-format leaves it (.clang-format at the root) and that
# null pointers are written nullptr throughout.   Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.inl')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
status=0
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -E '^[^ ].*: error:' "$report" | sed 's/:[0-9]*:[0-9]*: error:.*/: not formatted/' | sort -u >&2
  echo "check-format: run scripts/check-format.sh --fix" >&2
  status=1
fi
if grep -nwE 'NULL' "${files[@]}" >&2; then
  echo "check-format: write nullptr, not NULL" >&2
  status=1
fi
[ $status -eq 0 ] && echo "check-format: ${#files[@]} files formatted"
exit $status
