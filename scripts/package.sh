#!/usr/bin/env bash
# Builds the Debian package: build/package/tavrolin_VERSION_ARCH.deb, made by CPack from the
# release build in build/package/build, and prints its name.   Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package >&2

out=build/package
# Debian's hardening flags, as a package built by the distribution gets them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DTAVROLIN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$out/build" -j "$(nproc)" --target tavrolin >"$out/build.log" 2>&1 ||
  { tail -40 "$out/build.log" >&2; echo "package: the build failed (log: $out/build.log)" >&2; exit 1; }
rm -f "$out"/tavrolin_*.deb
(cd "$out/build" && cpack -G DEB -B "$PWD/.." >../cpack.log 2>&1) ||
  { tail -40 "$out/cpack.log" >&2; echo "package: cpack failed (log: $out/cpack.log)" >&2; exit 1; }
ls "$out"/tavrolin_*.deb
