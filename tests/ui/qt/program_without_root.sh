#!/usr/bin/env bash
# The Linux program started without root, on a display of its own (Xvfb): a
# message box captioned with the program file's name says so, and once it is
# answered the program ends with -1 (255) without showing the wizard. Exit
# code 77 (skipped) where no other user can be taken or the display cannot be
# made.
#   program_without_root.sh TARNWICK
set -uo pipefail
program=$(realpath "$1")
title=$(basename "$program")

for tool in Xvfb xdotool setpriv; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "skipped: dropping to another user needs root"; exit 77; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_nobody[@]}" test -x "$program" || { echo "skipped: the program cannot be reached as nobody"; exit 77; }

work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; exit 77; }
export DISPLAY=":$(cat "$work/display")"

(cd "$work" && exec "${as_nobody[@]}" env HOME="$work" XDG_RUNTIME_DIR= "$program" >"$work/output" 2>&1) &
program_pid=$!

window=
for _ in $(seq 1 100); do
  window=$(xdotool search --name "^$title\$" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window captioned \"$title\" within 10 s"; cat "$work/output"; exit 1; }
# The wizard's pages are captioned with the product's full name: none shows.
wizard=$(xdotool search --onlyvisible --name "^Norwel " 2>/dev/null | wc -l)
[ "$wizard" -eq 0 ] || { echo "the wizard was shown as well"; exit 1; }

xdotool windowfocus --sync "$window" key Return
status=
for _ in $(seq 1 100); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    wait "$program_pid"
    status=$?
    break
  fi
  sleep 0.1
done
program_pid=
[ "$status" = 255 ] || { echo "the program did not end with -1 (255) but with \"$status\""; exit 1; }
echo "without root: one message, then exit code 255"
