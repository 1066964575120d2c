# Sourced by the tests that start the real editor: a scratch folder to work in, removed at exit
# with the editor whose pid the test puts in $editor.
work=$(mktemp -d)
editor=
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
