#!/usr/bin/env bash
# Lists every #include outside what its folder may include; exits non-zero when there is any.
# With --self-check it instead proves on a scratch tree that the rules refuse what they should.
set -uo pipefail
cd "$(dirname "$0")/.."

std='^<[a-z_0-9/]+(\.h)?>$'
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

# Checks the tree in the current folder; exits non-zero on any include out of place.
check_tree() {
  fail=0
  # The editor's floors, top first: a folder includes its own headers and those of the floors
  # below it, never one above. The shell runs the commands; the clipboard pastes onto the canvas;
  # the canvas draws with the tools; the tool windows hold the tools over the document's slots;
  # everyone reads the process-global state; the resource set depends on nothing of the editor.
  local floors=(app clipboard canvas toolwindows document state resources) i below
  for i in "${!floors[@]}"; do
    below=$(IFS='|'; echo "${floors[*]:i}")
    check "${floors[i]}" "^(platform/win32\.h|(${below})/)" std
  done
  check platform/win32 '^platform/win32/' std
  check platform/gdi '^platform/(win32\.h|win32/|gdi/)' std
  check platform/user '^platform/(win32\.h|win32/|gdi/|user/|host/host\.h)' std
  # A host reaches the runtime only through the host interface and the entry, never its state.
  host='win32\.h|win32/|gdi/|host/host\.h|user/entry\.h'
  check platform/host/headless "^platform/($host|host/headless/)" std
  check platform/host/qt "^platform/($host|host/qt/)" any
  return $fail
}

if [ "${1:-}" != --self-check ]; then
  check_tree
  exit $?
fi

# Each case: a file, the header it includes, and whether the rules must refuse it.
cases=(
  "platform/host/headless/leak.cpp platform/user/runtime.h refused"
  "platform/host/qt/leak.cpp platform/user/runtime.h refused"
  "platform/host/headless/other_host.cpp platform/host/qt/qt_internal.h refused"
  "platform/host/qt/host.cpp platform/host/host.h allowed"
  "platform/host/headless/entry.cpp platform/user/entry.h allowed"
  "platform/user/runtime.cpp platform/user/runtime.h allowed"
  "document/leak.cpp app/app.h refused"
  "canvas/leak.cpp clipboard/clipboard.h refused"
  "toolwindows/leak.cpp canvas/canvas.h refused"
  "state/leak.cpp document/slots.h refused"
  "resources/leak.cpp document/bmp_file.h refused"
  "clipboard/paste.cpp canvas/canvas.h allowed"
  "app/commands.cpp clipboard/clipboard.h allowed"
  "document/undo.cpp state/state.h allowed"
  "state/state.h resources/messages.h allowed"
)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
wrong=0
for c in "${cases[@]}"; do
  read -r file header want <<<"$c"
  rm -rf "${scratch:?}"/*
  mkdir -p "$scratch/$(dirname "$file")"
  echo "#include \"$header\"" >"$scratch/$file"
  out=$(cd "$scratch" && check_tree)
  got=allowed
  [ -n "$out" ] && got=refused
  if [ "$got" != "$want" ]; then
    echo "layering self-check: $file including $header should be $want, was $got${out:+: $out}"
    wrong=1
  fi
done
[ $wrong = 0 ] && echo "layering self-check: ${#cases[@]} cases as expected"
exit $wrong
