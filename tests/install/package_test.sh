#!/usr/bin/env bash
# Checks the Debian package DEB as a machine would take it: lintian without errors, its files
# unpacked into a scratch root, and the unpacked program started on an X server with a picture.
# Usage: package_test.sh DEB APP_ID
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$1 id=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# Warnings are shown; only errors fail.
report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges')
[ -n "$report" ] && echo "$report"
grep -q '^E: ' <<<"$report" && fail "lintian reports errors"

dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
expected=$(sed "s/APP_ID/$id/; s|^|usr/|" "$here/installed_files.txt")
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "the package's files differ:
$(diff <(echo "$expected") <(echo "$actual"))"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libc6 fonts-vlgothic; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

"$root/usr/bin/tavrolin" --version | grep -qx "tavrolin $(dpkg-deb -f "$deb" Version)" || fail "--version of the unpacked program"
"$here/shows_picture.sh" "$root/usr/bin/tavrolin" || fail "the unpacked program does not show the picture"
[ $status -eq 0 ] && echo "package: $(basename "$deb") checked, unpacked and started"
exit $status
