#!/usr/bin/env bash
# Runs a Windows executable under Wine in a throw-away prefix of this build.
# The prefix lives in $TARNWICK_WINEPREFIX (default: one per user under /tmp).
set -uo pipefail
exe=$1
shift
: "${TARNWICK_WINEPREFIX:=${TMPDIR:-/tmp}/tarnwick-wineprefix-$(id -u)}"
export WINEPREFIX=$TARNWICK_WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 </dev/null || true
fi
# Wine's helper processes inherit our standard output and keep a pipe open
# for a second or more after the program ends; going through a file lets the
# caller see the end of output as soon as the program exits.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
wine "$exe" "$@" >"$out" 2>&1 </dev/null
status=$?
# A failure that printed nothing at all is Wine not starting the program
# (seen once in a full run while other builds loaded the machine): it is
# tried once more. A program that started says something before it fails.
if [ "$status" -ne 0 ] && [ ! -s "$out" ]; then
  echo "wine-run: $exe ended with $status and printed nothing; starting it once more" >&2
  wine "$exe" "$@" >"$out" 2>&1 </dev/null
  status=$?
fi
cat "$out"
exit $status
