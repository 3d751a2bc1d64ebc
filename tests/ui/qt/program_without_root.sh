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

for tool in Xvfb xdotool xdpyinfo setpriv; do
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

# -noreset: by default the server resets whenever its last client leaves,
# which the window search below does ten times a second; a program that
# connects during a reset is refused and aborts.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; exit 77; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
# The program runs as nobody: it starts only once nobody can open the display.
for _ in $(seq 1 50); do
  "${as_nobody[@]}" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
"${as_nobody[@]}" xdpyinfo >/dev/null 2>&1 || { echo "skipped: the display does not take clients of user nobody"; exit 77; }

start_program() {
  (cd "$work" && exec "${as_nobody[@]}" env HOME="$work" XDG_RUNTIME_DIR= "$program" >"$work/output" 2>&1) &
  program_pid=$!
}
# Waits up to 30 s for the message box; returns early when the program ends.
find_window() {
  window=
  for _ in $(seq 1 300); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# A program that could not open the display at all says nothing about itself:
# it is started again, at most twice, and the server's log is kept for the
# report.
for attempt in 1 2 3; do
  start_program
  find_window && break
  grep -q "could not connect to display" "$work/output" || break
  wait "$program_pid" 2>/dev/null
  program_pid=
  echo "attempt $attempt: the program could not open $DISPLAY"
done
[ -n "$window" ] || {
  echo "no window captioned \"$title\" within 30 s"
  cat "$work/output"
  echo "--- Xvfb"
  cat "$work/xvfb.log"
  exit 1
}
# The wizard's pages are captioned with the product's full name: none shows.
wizard=$(xdotool search --onlyvisible --name "^Norwel " 2>/dev/null | wc -l)
[ "$wizard" -eq 0 ] || { echo "the wizard was shown as well"; exit 1; }

# The box is answered with Return; a box mapped but not yet viewable refuses
# the focus, so the key is sent again until the program has ended.
status=
for _ in $(seq 1 100); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    wait "$program_pid"
    status=$?
    break
  fi
  xdotool windowfocus --sync "$window" key Return >/dev/null 2>&1
  sleep 0.3
done
program_pid=
[ "$status" = 255 ] || { echo "the program did not end with -1 (255) but with \"$status\""; cat "$work/output"; exit 1; }
echo "without root: one message, then exit code 255"
