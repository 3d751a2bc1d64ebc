#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a while; any finding fails.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#
# SECONDS per target, default 60; TARGET names as in fuzz/*_fuzzer.cpp
# (iso_open, iso_extract, parse_xml, definition, filesystem_commands,
# authenticode, syslinux_menu), default
# all. The build is
# build/fuzz: clang-14, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer over every library. Each run starts from the
# committed seeds in fuzz/corpus/, the committed inputs earlier runs found in
# fuzz/grown/, and what runs in this build found since; new inputs go to
# build/fuzz/corpus/CORPUS, which fuzz/merge_corpus.sh folds into fuzz/grown/.
# Each target has a memory limit of 2 GiB and 10 s per input; an input that
# crashes, trips a sanitizer, runs out of memory or of time is a finding,
# kept in build/fuzz/findings/TARGET/ with the command to replay it.
#
# A longer run, the one the closing figures come from:
#
#   TARNWICK_FUZZ_RUNS=10000000 fuzz/run.sh 36000
#
# stops each target at 10 million inputs or 10 hours, whichever comes first.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(iso_open iso_extract parse_xml definition filesystem_commands authenticode syslinux_menu)
build=${TARNWICK_FUZZ_BUILD:-$root/build/fuzz}
runs=${TARNWICK_FUZZ_RUNS:--1}

mkdir -p "$build"
echo "=== fuzz: configure and build ($build)"
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DTARNWICK_FUZZ=ON -DBUILD_TESTING=OFF >"$build.configure.log" 2>&1 ||
  ! cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"; then
  cat "$build.configure.log"
  echo "fuzz: build failed"
  exit 1
fi

. fuzz/targets.sh

# Sanitizer reports end the input that raised them; leaks count too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

status=0
summary=()
failed=()
for target in "${targets[@]}"; do
  corpus=$(corpus_of "$target")
  mapfile -t options < <(limits_of "$corpus")
  options+=(-max_total_time="$seconds" -runs="$runs" -print_final_stats=1)
  dictionary=$(dictionary_of "$corpus")
  [ -z "$dictionary" ] || options+=(-dict="$dictionary")
  findings=$build/findings/$target
  rm -rf "$findings"
  mkdir -p "$findings"
  scratch=$(mktemp -d -p "$(scratch_parent)")
  export TARNWICK_FUZZ_WORK=$scratch
  new_inputs=$build/corpus/$corpus
  mkdir -p "$new_inputs" "fuzz/grown/$corpus"
  log=$build/$target.log
  echo "=== fuzz: $target for ${seconds} s"
  "$build/fuzz/${target}_fuzzer" "${options[@]}" -artifact_prefix="$findings/" "$new_inputs" "fuzz/grown/$corpus" \
    "fuzz/corpus/$corpus" >"$log" 2>&1
  rc=$?
  rm -rf "$scratch"
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f | head -1)
  if [ "$rc" -ne 0 ] || [ -n "$found" ]; then
    status=1
    failed+=("$target")
    grep -E '^==[0-9]+==ERROR|^SUMMARY|runtime error|ALARM|out-of-memory|deadly signal' "$log" | head -5
    printf '%s\n' "${options[@]}" >"$findings/options"
    summary+=("$(printf '%-12s FINDING after %s runs: %s (replay: %s %s; log %s)' "$target" "${executed:-?}" \
      "${found:-exit $rc}" "$build/fuzz/${target}_fuzzer" "${found:-}" "$log")")
  else
    rmdir "$findings"
    summary+=("$(printf '%-12s ok: %s runs (%s/s), %s' "$target" "${executed:-?}" "${rate:-?}" \
      "${coverage:-no coverage line}")")
  fi
done

echo
echo "=== fuzz summary"
printf '%s\n' "${summary[@]}"
if [ $status -eq 0 ]; then
  echo "fuzz: ${#targets[@]} targets, ${seconds} s each, no finding"
else
  echo "fuzz: findings in ${failed[*]} (of ${#targets[@]} targets, ${seconds} s each)"
fi
exit $status
