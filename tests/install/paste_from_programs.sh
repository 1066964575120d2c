#!/usr/bin/env bash
# The editor BINARY beside real programs, each as a person uses it, on an X server of its own:
#   paste_from_programs.sh BINARY gimp|firefox|libreoffice
#     copies fixtures/clipboard/source.png (pink at alpha 3, opaque blue, black at alpha 127) in
#     the program, pastes it in the editor and reads the screen: the transparent parts lie on
#     white and the opaque ones are the program's own colors (its BMP would show the hidden ones).
#   paste_from_programs.sh BINARY busy OWNER
#     GIMP, LibreOffice, Firefox (those installed) and xfce4-clipman running, OWNER (the tests'
#     clipboard_owner) lists image/png and image/bmp and never sends either: Paste gives its
#     message within seconds, and the menus answer after it.
# Exits 77 (skipped) without Xvfb or without the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
case "$2" in
  gimp) need=(gimp) ;;
  firefox) need=(firefox-esr) ;;
  libreoffice) need=(soffice) ;;
  busy) need=() ;;
  *) echo "paste_from_programs: unknown program $2" >&2; exit 2 ;;
esac
if [ -z "${PASTE_FROM_INNER:-}" ]; then
  for program in "${need[@]}"; do
    if ! command -v "$program" >/dev/null 2>&1; then
      echo "paste_from_programs: $program is not installed (a Debian package); skipped" >&2
      exit 77
    fi
  done
  PASTE_FROM_INNER=1 exec "$root/scripts/xvfb-run-tests.sh" --wm --size 1280x900 "$0" "$@"
fi
binary=$(realpath "$1")
mode=$2
owner=${3:+$(realpath "$3")}
work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"
started=()
cleanup() {
  # Each program runs in a process group of its own, with its helpers; one slow to end is killed.
  for pid in "${started[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
  sleep 1
  for pid in "${started[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
fail() { echo "paste_from_programs ($mode): $1" >&2; import -window root "$work/failed.png" 2>/dev/null || true; exit 1; }
start() { setsid "$@" >>programs.log 2>&1 & started+=($!); }
source "$root/tests/install/wait_window.sh"
targets() { timeout 5 xclip -selection clipboard -o -t TARGETS 2>/dev/null || true; }
cp "$root/tests/qt/fixtures/clipboard/source.png" source.png

# Each program opens the picture and copies it whole, from the keyboard as a person would; a
# program still busy starting gets the keys again.
copy_in() {
  local w keys
  case "$1" in
    gimp)
      start gimp -n -s -d -f source.png
      w=$(wait_window 'GIMP$' 120) || fail "GIMP showed no window"
      keys() { xdotool key ctrl+a; sleep 0.5; xdotool key ctrl+c; } ;;
    firefox)
      mkdir -p "$work/profile"
      start firefox-esr --new-instance --profile "$work/profile" "file://$work/source.png"
      w=$(wait_window 'source.png.*Firefox' 120) || fail "Firefox showed no window"
      keys() {
        eval "$(xdotool getwindowgeometry --shell "$w")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2 + 40)) click 3; sleep 1; xdotool key y
      } ;;
    libreoffice)
      start soffice --norestore --nologo "-env:UserInstallation=file://$work/lo" --draw "$work/source.png"
      w=$(wait_window 'source.png - LibreOffice Draw' 120) || fail "LibreOffice Draw showed no window"
      keys() {
        local tip
        tip=$(xdotool search --onlyvisible --name 'Tip of the Day' 2>/dev/null | head -n 1) || true
        [ -n "$tip" ] && { timeout 5 xdotool windowactivate --sync "$tip" 2>/dev/null || true; xdotool key Escape; sleep 1; }
        timeout 5 xdotool windowactivate --sync "$w" 2>/dev/null || true; sleep 0.5
        xdotool key ctrl+a; sleep 0.5; xdotool key ctrl+c
      } ;;
  esac
  for _ in 1 2 3 4; do
    sleep 3
    timeout 5 xdotool windowactivate --sync "$w" 2>/dev/null || true
    sleep 1
    keys
    for _ in $(seq 25); do targets | grep -qx image/png && return 0; sleep 0.2; done
    xdotool key Escape
  done
  fail "$1 did not put the picture on the clipboard"
}

convert -size 120x90 xc:white -type TrueColor BMP3:white.bmp
run_editor() {
  "$binary" white.bmp 2>editor.log &
  editor=$!
  started+=("$editor")
  editorWindow=$(wait_window '^Tavrolin$' 30) || fail "no window named Tavrolin appeared"
  timeout 5 xdotool windowactivate --sync "$editorWindow" 2>/dev/null || true
  sleep 1
}
# The editor's windows on the screen: its own, and a menu or a box while one is open.
shown() { xdotool search --onlyvisible --pid "$editor" 2>/dev/null | sort; }
# Waits, at most $2 seconds (5), until they differ from $1: a menu opened or another took its place.
changed_from() {
  for _ in $(seq $((${2:-5} * 10))); do [ "$(shown)" != "$1" ] && return 0; sleep 0.1; done
  return 1
}
# Edit > Paste from the keyboard: Alt+F opens File, one menu to the right is Edit; each key waits
# for the menu the one before opened.
paste() {
  local before
  before=$(shown)
  xdotool key --clearmodifiers alt+f
  changed_from "$before" || return 1
  before=$(shown)
  xdotool key Right
  changed_from "$before" || return 1
  xdotool key p
}
pixel() { convert shot.png -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | grep -o '([0-9,]*' | tr -d '(' ; }

if [ "$mode" != busy ]; then
  copy_in "$mode"
  run_editor
  paste || fail "the Edit menu did not open"
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$editorWindow")"
  import -window root shot.png
  # The canvas's top row: the first row of the pasted blue block (0,128,255) in the column x = 40;
  # a program may round it by one.
  top=
  for y in $(seq "$Y" $((Y + 120))); do
    read -r r g b <<<"$(pixel $((X + 40)) "$y" | tr ',' ' ')"
    if [ "$r" -le 1 ] && [ "$g" -ge 127 ] && [ "$g" -le 129 ] && [ "$b" -ge 254 ]; then top=$y; break; fi
  done
  [ -n "$top" ] || fail "the pasted picture's opaque blue is not on the canvas"
  left=$X
  read -r r g b <<<"$(pixel $((left + 5)) $((top + 5)) | tr ',' ' ')"
  [ "$r" -ge 250 ] && [ "$g" -ge 250 ] && [ "$b" -ge 250 ] ||
    fail "the nearly transparent pink shows as ($r,$g,$b), not on white"
  read -r r g b <<<"$(pixel $((left + 40)) $((top + 30)) | tr ',' ' ')"
  [ $((r - 128)) -le 1 ] && [ $((128 - r)) -le 1 ] && [ "$r" = "$g" ] && [ "$g" = "$b" ] ||
    fail "the half transparent black shows as ($r,$g,$b), not half white"
  echo "paste_from_programs ($mode): transparent parts on white, opaque ones kept"
  exit 0
fi

# The busy desktop, then an owner that lists pictures and never sends them.
for program in gimp firefox libreoffice; do
  case "$program" in
    gimp) command -v gimp >/dev/null && start gimp -n -s -d -f source.png ;;
    firefox) command -v firefox-esr >/dev/null && { mkdir -p profile; start firefox-esr --new-instance --profile "$work/profile" "file://$work/source.png"; } ;;
    libreoffice) command -v soffice >/dev/null && start soffice --norestore --nologo "-env:UserInstallation=file://$work/lo" --draw ;;
  esac
done
big=${#started[@]}
command -v xfce4-clipman >/dev/null && start dbus-run-session -- xfce4-clipman
# The big programs take their time to start and to look at the clipboard.
if [ "$big" -gt 0 ]; then sleep 15; else sleep 1; fi
"$owner" list-only owner.log image/png image/bmp &
started+=($!)
sleep 1
run_editor
begin=$(date +%s%N)
paste || fail "the Edit menu did not open"
message=$(wait_window '^貼り付け$' 20) || fail "Paste gave no message within 20 s"
waited=$((($(date +%s%N) - begin) / 1000000))
echo "paste_from_programs (busy): the message came after $waited ms; running: $(ps -o comm= -p "${started[@]}" | sort -u | tr '\n' ' ')"
[ "$waited" -lt 5000 ] || fail "the message took $waited ms"
# Return closes the message; another program starting may take the keyboard meanwhile, so the box
# is brought forward again until it has gone.
gone=
for _ in $(seq 10); do
  timeout 5 xdotool windowactivate --sync "$message" 2>/dev/null || true
  xdotool key Return
  for _ in $(seq 20); do
    xdotool search --onlyvisible --name '^貼り付け$' >/dev/null 2>&1 || { gone=1; break; }
    sleep 0.1
  done
  [ -n "$gone" ] && break
done
[ -n "$gone" ] || fail "Return did not close the message"
# The menus answer: File > Exit ends the editor. Each try waits for the File menu to open before
# the X; the editor is brought forward again when another program took the keyboard.
for _ in $(seq 10); do
  timeout 5 xdotool windowactivate --sync "$editorWindow" 2>/dev/null || true
  before=$(shown)
  xdotool key --clearmodifiers alt+f
  if changed_from "$before"; then
    xdotool key x
    for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$editor" 2>/dev/null || break
  fi
  xdotool key Escape
done
kill -0 "$editor" 2>/dev/null && fail "File > Exit did not end the editor after the message"
echo "paste_from_programs (busy): the menus answered after the message"
