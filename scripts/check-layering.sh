#!/usr/bin/env bash
# Lists every #include outside what its folder may include; exits non-zero when there is any.
set -uo pipefail
cd "$(dirname "$0")/.."

std='^<[a-z_0-9/]+(\.h)?>$'
fail=0
check() {  # folder, allowed-regex for quoted includes, allow system headers (yes/no)
  local dir=$1 allowed=$2 system=$3
  [ -d "$dir" ] || return 0
  while IFS= read -r line; do
    file=${line%%:*}
    inc=$(sed -E 's/^[^#]*#\s*include\s*//' <<<"${line#*:}")
    if [[ $inc == \"* ]]; then
      path=${inc//\"/}
      [[ $path =~ $allowed ]] && continue
    elif [[ $inc == \<* ]]; then
      if [ "$system" = std ] && [[ $inc =~ $std ]] && [[ $inc != *Q* ]]; then
        case "$inc" in
          "<unistd.h>"|"<fcntl.h>"|"<sys/"*|"<dirent.h>"|"<pthread.h>") [ "$dir" = platform/user ] && continue ;;
          *) continue ;;
        esac
      fi
      [ "$system" = any ] && continue
    fi
    echo "layering: $file includes $inc"
    fail=1
  done < <(grep -rnE '^\s*#\s*include' "$dir" --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):[0-9]+:/\1:/')
}

editor='^(platform/win32\.h|app/|document/|canvas/|clipboard/|toolwindows/|resources/)'
for d in app document canvas clipboard toolwindows resources; do check "$d" "$editor" std; done
check platform/win32 '^platform/win32/' std
check platform/gdi '^platform/(win32\.h|win32/|gdi/)' std
check platform/user '^platform/(win32\.h|win32/|gdi/|user/|host/host\.h)' std
check platform/host/headless '^platform/(win32\.h|win32/|gdi/|user/|host/)' std
check platform/host/qt '^platform/' any
exit $fail
