#!/usr/bin/env bash
# Runs the window tests under Wine in the locale given, on $DISPLAY or, when
# there is none, on an Xvfb display of their own; then turns the screenshots
# they took into PNG files beside them.
#   run_window_tests.sh LOCALE SCREENSHOT_DIR TESTS_EXE [gtest arguments...]
# A locale the system lacks is compiled into $TARNWICK_LOCALES (when set)
# and used from there: without it Wine's file names fall back to ASCII, and
# a folder named in Japanese or with accents could not be made at all.
set -uo pipefail
locale=$1 shots=$2 exe=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
xvfb=
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and writes its number when it is ready.
  ready=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -f "$ready"' EXIT
  for _ in $(seq 100); do [ -s "$ready" ] && break; sleep 0.1; done
  [ -s "$ready" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(tr -d '[:space:]' <"$ready")
fi
if [ -n "${TARNWICK_LOCALES:-}" ] && ! LC_ALL=$locale locale charmap 2>/dev/null | grep -q UTF-8; then
  if [ ! -d "$TARNWICK_LOCALES/$locale" ]; then
    mkdir -p "$TARNWICK_LOCALES"
    made=$(mktemp -d "$TARNWICK_LOCALES/.made.XXXXXX")
    localedef -i "${locale%%.*}" -c -f UTF-8 "$made/$locale" >/dev/null 2>&1
    mv -T "$made/$locale" "$TARNWICK_LOCALES/$locale" 2>/dev/null
    rm -rf "$made"
  fi
  export LOCPATH=$TARNWICK_LOCALES
fi
export LANG=$locale LC_ALL=$locale
"$here/../../../tools/wine-run.sh" "$exe" "$@"
status=$?
tag=${locale:0:2}
for bmp in "$shots"/win32-"$tag"-*.bmp; do
  [ -f "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
exit $status
