#!/usr/bin/env bash
# Runs the window tests under Wine in the locale given, on $DISPLAY or, when
# there is none, on an Xvfb display of their own; then turns the screenshots
# they took into PNG files beside them.
#   run_window_tests.sh LOCALE SCREENSHOT_DIR TESTS_EXE [gtest arguments...]
set -uo pipefail
locale=$1 shots=$2 exe=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
xvfb=
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=:$n
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    break
  done
fi
export LANG=$locale LC_ALL=$locale
"$here/../../../tools/wine-run.sh" "$exe" "$@"
status=$?
[ -n "$xvfb" ] && kill "$xvfb"
tag=${locale:0:2}
for bmp in "$shots"/win32-"$tag"-*.bmp; do
  [ -f "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
exit $status
