#!/usr/bin/env bash
# Without any font that can show Japanese, the real program says so once, in Japanese, on the
# terminal (and in a box, which this test closes by ending the program); with one, says nothing.
# Usage: missing_font_test.sh BINARY
set -uo pipefail
binary=$1
work=$(mktemp -d)
trap 'kill "$editor" 2>/dev/null; rm -rf "$work"' EXIT
# A font set of Latin fonts only: fontconfig sees no other folder.
latin=$(find /usr/share/fonts -name 'DejaVuSans.ttf' -printf '%h\n' | head -n 1)
if [ -z "$latin" ]; then
  echo "missing_font_test: no DejaVu fonts to stand for a Latin-only machine; skipped"
  exit 77
fi
cat >"$work/fonts.conf" <<EOF_CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$latin</dir><cachedir>$work/cache</cachedir></fontconfig>
EOF_CONF
FONTCONFIG_FILE=$work/fonts.conf QT_QPA_PLATFORM=offscreen "$binary" >"$work/out" 2>"$work/err" &
editor=$!
for _ in $(seq 200); do
  grep -q 'no Japanese font' "$work/err" && break
  sleep 0.05
done
sleep 0.2
status=0
[ "$(grep -c '日本語のフォントがないため' "$work/err")" = 1 ] || { echo "FAIL: no single Japanese report"; status=1; }
grep -q 'fonts-vlgothic' "$work/err" || { echo "FAIL: the report names no package"; status=1; }
cat "$work/err"
kill "$editor" 2>/dev/null
wait "$editor" 2>/dev/null

# The machine's own fonts hold VL Gothic: nothing is reported.
QT_QPA_PLATFORM=offscreen "$binary" >"$work/out" 2>"$work/err" &
editor=$!
sleep 1
if grep -q 'no Japanese font' "$work/err"; then
  echo "FAIL: a missing font is reported while the machine has one"
  status=1
fi
exit $status
