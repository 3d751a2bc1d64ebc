#!/usr/bin/env bash
# Runs a Windows executable under Wine in the prefix of the build it belongs
# to: $TARNWICK_WINEPREFIX, else the folder wineprefix of the build tree that
# holds the executable (the one whose CMakeCache.txt is nearest above it),
# else one per user under /tmp. A prefix not made yet is made as the tests'
# own set-up makes it (tools/wine-prefix.sh).
set -uo pipefail
exe=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${TARNWICK_WINEPREFIX:-}" ]; then
  tree=$(cd "$(dirname "$exe")" 2>/dev/null && pwd)
  while [ -n "$tree" ] && [ "$tree" != / ] && [ ! -f "$tree/CMakeCache.txt" ]; do tree=$(dirname "$tree"); done
  if [ -n "$tree" ] && [ -f "$tree/CMakeCache.txt" ]; then
    TARNWICK_WINEPREFIX=$tree/wineprefix
  else
    TARNWICK_WINEPREFIX=${TMPDIR:-/tmp}/tarnwick-wineprefix-$(id -u)
  fi
fi
export WINEPREFIX=$TARNWICK_WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$here/wine-prefix.sh" "$WINEPREFIX" >/dev/null || exit 1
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
