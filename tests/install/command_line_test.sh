#!/usr/bin/env bash
# The program's own options through the real entry: BINARY is the built tavrolin.
# Usage: command_line_test.sh BINARY
set -uo pipefail
binary=$1
version=$(sed -n 's/^project(Tavrolin VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
failed=0

# arguments | exit status | text that must be on stdout (empty: none) | on stderr (empty: none)
while IFS='|' read -r arguments status stdout stderr; do
  read -ra args <<<"$arguments"
  out=$(mktemp) err=$(mktemp)
  # No display: an argument that reached the editor would stop at "no display" with status 1.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" "${args[@]}" >"$out" 2>"$err"
  got=$?
  problem=
  [ "$got" = "$status" ] || problem="exit status $got, expected $status"
  for stream in stdout stderr; do
    want=${!stream} file=$out
    [ "$stream" = stderr ] && file=$err
    if [ -z "$want" ]; then
      [ -s "$file" ] && problem+=" unexpected $stream: $(head -c 200 "$file")"
    else
      grep -qF -- "$want" "$file" || problem+=" $stream lacks \"$want\": $(head -c 200 "$file")"
    fi
  done
  if [ -n "$problem" ]; then
    echo "FAIL tavrolin $arguments: $problem"
    failed=1
  else
    echo "ok   tavrolin $arguments"
  fi
  rm -f "$out" "$err"
done <<EOF_CASES
--help|0|使い方: tavrolin [--scale=N] [ファイル.bmp]|
--help|0|Usage: tavrolin [--scale=N] [FILE.bmp]|
--help|0|--scale=N  show every pixel of the program as N x N screen pixels|
--scale=2 --help|0|--version  print the version and exit|
--scale=3 --scale=1 picture.bmp|1||no display to show the editor on
--scale=2 -- --help|1||no display to show the editor on
--scale=0|2||the scale in "--scale=0" must be a whole number from 1 to 8
--scale=9 picture.bmp|2||「--scale=9」の倍率は 1 から 8 までの整数で指定してください
--scale=1.5|2||must be a whole number
--scale=|2||must be a whole number
--scale|2||unknown option "--scale"
--help extra.bmp|0|--version  print the version and exit|
--version|0|tavrolin $version|
--version --help|0|tavrolin $version|
-x|2||unknown option "-x"; open a file whose name starts with "-" with tavrolin -- -x
--verbose picture.bmp|2||「--verbose」というオプションはありません
-- --help|1||no display to show the editor on
picture.bmp --help|1||no display to show the editor on
-|1||エディターを表示する画面がありません
EOF_CASES

# A display that refuses must end with a message, not with Qt's abort (status 134).
err=$(mktemp)
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4999 "$binary" >/dev/null 2>"$err"
got=$?
if [ "$got" = 1 ] && grep -qF "cannot connect to the X server :4999" "$err" && grep -qF "X サーバー :4999 に接続できません" "$err"; then
  echo "ok   tavrolin with a refusing X server"
else
  echo "FAIL tavrolin with a refusing X server: exit status $got: $(head -c 300 "$err")"
  failed=1
fi
rm -f "$err"
exit $failed
