# Sourced by the tests that look for a program's window: `wait_window NAME [SECONDS]` prints the
# first visible window whose name matches, polling, because `xdotool search --sync` gives up at
# the first window that vanishes while it looks (a busy desktop opens and closes many).
wait_window() {
  local deadline=$((SECONDS + ${2:-60})) w
  while [ $SECONDS -lt $deadline ]; do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
