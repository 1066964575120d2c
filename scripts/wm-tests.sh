#!/usr/bin/env bash
# Runs the Qt host's and the editor's tests in real windows under each window manager:
#   scripts/wm-tests.sh [none|openbox|xfwm4|kwin_x11|mutter ...]   (all five when none is named)
# Installs what they need first; the build goes to build/wm.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh desktops
runs=("$@")
[ ${#runs[@]} -eq 0 ] && runs=(none openbox xfwm4 kwin_x11 mutter)
wms=()
prefixes=()
for run in "${runs[@]}"; do
  case "$run" in
    none) prefixes+=(xvfb) ;;
    openbox | xfwm4 | kwin_x11 | mutter) wms+=("$run"); prefixes+=("$run") ;;
    *) echo "wm-tests: unknown window manager '$run'" >&2; exit 2 ;;
  esac
done
list=$(IFS=';'; echo "${wms[*]}")
cmake -S . -B build/wm -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVROLIN_SANITIZE=OFF -DTAVROLIN_BENCH=OFF \
  "-DTAVROLIN_TEST_WINDOW_MANAGERS=$list" >/dev/null
cmake --build build/wm -j "${JOBS:-$(nproc)}" --target qt_tests qt_editor_tests
pattern=$(IFS='|'; echo "${prefixes[*]}")
ctest --test-dir build/wm --output-on-failure -j "${JOBS:-$(nproc)}" -R "^($pattern)\\."
