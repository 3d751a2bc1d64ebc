#!/usr/bin/env bash
# Makes the Wine prefix the Windows build's tests run in, once: Wine's own
# set-up, and R: as a CD/DVD drive on the folder wine-cdrom beside the
# prefix, for the wizard's tests. Wine fixes a letter's drive type when its mount manager starts, so
# the letter is made, and a server that started without it stopped, before
# any test's server starts. tools/test-all.sh and the tests' own set-up
# (a CTest fixture of the Windows build) both call this, so a test run by
# hand with ctest finds what a full run finds.
#   wine-prefix.sh PREFIX     ($TARNWICK_WINEPREFIX, when set, is the prefix
#                              instead, as for tools/wine-run.sh)
set -uo pipefail
prefix=${TARNWICK_WINEPREFIX:-$1}
cdrom=$(dirname "$prefix")/wine-cdrom
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine names the prefix's folders in the language it is made in; the tests
# run in English and in Japanese, so the prefix is made in neither.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

command -v wine >/dev/null || { echo "wine-prefix: wine is not installed (tools/install-deps.sh)" >&2; exit 1; }
mkdir -p "$prefix" "$cdrom"
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/system.reg" ]; then
  timeout 300 wineboot --init >/dev/null 2>&1 </dev/null
  # The registry files are written when the server that made them ends.
  timeout 60 wineserver -w >/dev/null 2>&1 || true
  [ -f "$prefix/system.reg" ] || { echo "wine-prefix: wineboot did not make $prefix" >&2; exit 1; }
fi
if [ "$(readlink "$prefix/dosdevices/r:" 2>/dev/null)" != "$cdrom" ] ||
   ! grep -qi '^"r:"="cdrom"' "$prefix/system.reg"; then
  ln -sfn "$cdrom" "$prefix/dosdevices/r:"
  timeout 120 wine reg add 'HKLM\Software\Wine\Drives' /v r: /d cdrom /f >/dev/null 2>&1 </dev/null
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  # The registry reaches system.reg when the server that held it ends.
  timeout 60 wineserver -w >/dev/null 2>&1 || true
  grep -qi '^"r:"="cdrom"' "$prefix/system.reg" ||
    { echo "wine-prefix: R: is not a CD/DVD drive in $prefix" >&2; exit 1; }
fi
echo "wine-prefix: $prefix ready, R: is $cdrom"
