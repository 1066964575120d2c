#!/usr/bin/env bash
# Installs mtPaint, a peer paint program the benchmarks measure against and use for nothing else,
# where this machine's package sources have it; says so where they do not.
set -euo pipefail
[ -x /usr/bin/mtpaint ] && exit 0
if apt-cache policy mtpaint 2>/dev/null | grep -q 'Candidate: [0-9]'; then
  echo "Installing mtPaint to measure against"
  root=()
  [ "$(id -u)" -eq 0 ] || root=(sudo)
  DEBIAN_FRONTEND=noninteractive "${root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq mtpaint
else
  echo "mtPaint is not available from this machine's package sources: no memory comparison"
fi
