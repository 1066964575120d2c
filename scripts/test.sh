#!/usr/bin/env bash
# Builds and runs every test: the format and layering checks, a normal build, then one under
# AddressSanitizer and UBSan, the Debian package (built, checked, unpacked and started) and a
# short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

jobs=$(nproc)
# A test that hangs ends after ten minutes instead of holding the run. Every test runs once: one
# that depends on a window manager's timing waits for the event it needs.
ctest_args=(--output-on-failure -j "$jobs" --timeout 600)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$PWD/scripts/asan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

echo "== format check"
scripts/check-format.sh

echo "== layering check"
scripts/check-layering.sh --self-check
scripts/check-layering.sh

echo "== normal build"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVROLIN_SANITIZE=OFF >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test "${ctest_args[@]}"

echo "== sanitizer build"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTAVROLIN_SANITIZE=ON -DTAVROLIN_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan "${ctest_args[@]}"

echo "== Debian package"
deb=$(scripts/package.sh)
tests/install/package_test.sh "$deb" "$(sed -n 's/^TAVROLIN_APP_ID:STRING=//p' build/package/build/CMakeCache.txt)"

if [ -x scripts/fuzz.sh ]; then
  echo "== short fuzzing run"
  scripts/fuzz.sh 20
fi
