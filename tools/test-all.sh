#!/usr/bin/env bash
# Installs what is missing, builds the native, sanitizer and Windows builds,
# and runs every test of each (the Windows one under Wine); makes the Debian
# package and tries it on this machine, and the Windows zip; then runs each
# fuzz target for TARNWICK_FUZZ_SECONDS (default 60) in a build of its own.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

./tools/install-deps.sh || exit 1

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
# Sanitizer reports end the test that raised them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

configure() { # name, extra cmake arguments...
  local name=$1
  shift
  cmake -S . -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"build/$name.configure.log" 2>&1 ||
    { cat "build/$name.configure.log"; return 1; }
}

declare -A summary
status=0
run_build() { # name, ctest-wrapper..., -- cmake arguments...
  local name=$1
  shift
  mkdir -p build
  echo "=== $name: configure and build"
  if ! configure "$name" "$@" || ! cmake --build "build/$name" -j "$jobs"; then
    summary[$name]="build failed"
    status=1
    return
  fi
  echo "=== $name: test"
  local log="build/$name.ctest.log"
  (cd "build/$name" && ctest -j "$jobs" --timeout 900) 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  summary[$name]=$(grep -E 'tests passed|tests failed' "$log" | tail -1)
  [ "$rc" -eq 0 ] || status=1
}

run_build native

# The packages: each made from its build, then checked by a script of its
# own that says in its last line what it found. The Debian package is
# installed on this machine, used and removed (root, as dpkg needs it).
run_package() { # name, build, script
  local name=$1 build=$2 script=$3 started=$SECONDS as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  if [ "${summary[$build]:-}" = "build failed" ]; then
    summary[$name]="not run: the $build build failed"
    return
  fi
  echo "=== $name"
  "${as_root[@]}" timeout 1800 "$script" "build/$build" 2>&1 | tee "build/$name.log"
  local rc=${PIPESTATUS[0]}
  summary[$name]="$(tail -1 "build/$name.log") ($((SECONDS - started)) s)"
  [ "$rc" -eq 0 ] || { summary[$name]="failed: see build/$name.log ($((SECONDS - started)) s)"; status=1; }
}
run_package package native tools/package/test_deb.sh
# The Linux key on a real kernel: the package's files in a virtual machine
# on Debian's kernel, with USB sticks that are plugged, pulled and booted
# (tests/vm/run.sh).
run_package vm native tests/vm/run.sh

run_build sanitizer -DTARNWICK_SANITIZE=ON

# Wine: one prefix for the whole run, its server and services started before
# the tests so that each test only connects to them.
# They start on an X display of their own, which the Windows program's window
# tests draw on; Xvfb picks a free one and names it when it is ready.
xvfb_ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$xvfb_ready" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$xvfb_ready" ] && break; sleep 0.1; done
export DISPLAY=:$(tr -d '[:space:]' <"$xvfb_ready")
rm -f "$xvfb_ready"
# The prefix is the one ctest run by hand in build/wine uses too.
export TARNWICK_WINEPREFIX=$root/build/wine/wineprefix
export WINEPREFIX=$TARNWICK_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
./tools/wine-prefix.sh "$WINEPREFIX" || status=1
wineserver -p >/dev/null 2>&1 </dev/null
wine cmd /c exit >/dev/null 2>&1 </dev/null
run_build wine -DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64-x86_64.cmake
run_package zip wine tools/package/test_zip.sh
wineserver -k >/dev/null 2>&1 || true
kill "$xvfb" 2>/dev/null
unset DISPLAY

echo "=== fuzz"
./fuzz/run.sh "${TARNWICK_FUZZ_SECONDS:-60}" 2>&1 | tee build/fuzz.run.log
if [ "${PIPESTATUS[0]}" -eq 0 ]; then
  # What this run found joins the kept corpus, minimised, so that the next
  # run, once fuzz/grown is committed, starts where this one left off.
  ./fuzz/merge_corpus.sh 2>&1 | tee -a build/fuzz.run.log
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
else
  status=1
fi
summary[fuzz]=$(grep -E '^fuzz: ' build/fuzz.run.log | tail -1 | sed 's/^fuzz: //')

echo
echo "=== summary"
for name in native package vm sanitizer wine zip fuzz; do
  printf '%-10s %s\n' "$name:" "${summary[$name]:-not run}"
done
exit $status
