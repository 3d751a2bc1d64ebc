#!/usr/bin/env bash
# Folds the inputs fuzz/run.sh found (build/fuzz/corpus/CORPUS) into the
# corpus kept in the repository (fuzz/grown/CORPUS), minimised with
# libFuzzer's -merge=1: of the kept and the found inputs, only those stay
# that reach code or behaviour the seeds (fuzz/corpus/CORPUS) and the inputs
# taken before them do not; for the image corpus, what either image target
# reaches. Commit fuzz/grown afterwards: the next run starts from it.
#
#   fuzz/merge_corpus.sh    after fuzz/run.sh, in the same build
set -uo pipefail
cd "$(dirname "$0")/.."
build=${TARNWICK_FUZZ_BUILD:-$PWD/build/fuzz}
. fuzz/targets.sh
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:halt_on_error=1:detect_leaks=1}

status=0
for corpus in "${corpora[@]}"; do
  found=$build/corpus/$corpus
  kept=fuzz/grown/$corpus
  mkdir -p "$found" "$kept"
  merged=$(mktemp -d)
  scratch=$(mktemp -d -p "$(scratch_parent)")
  export TARNWICK_FUZZ_WORK=$scratch
  # The seeds go first so that only what they leave unreached is taken.
  cp fuzz/corpus/"$corpus"/* "$merged/"
  mapfile -t options < <(limits_of "$corpus")
  ok=true
  for target in $(targets_of "$corpus"); do
    fuzzer=$build/fuzz/${target}_fuzzer
    log=$build/$target.merge.log
    if [ ! -x "$fuzzer" ] || ! "$fuzzer" -merge=1 "${options[@]}" "$merged" "$kept" "$found" >"$log" 2>&1; then
      echo "corpus: merging into $kept failed with $target (see $log); $kept is left as it was"
      ok=false
      status=1
      break
    fi
  done
  if $ok; then
    for seed in fuzz/corpus/"$corpus"/*; do rm -f "$merged/$(basename "$seed")"; done
    before=$(find "$kept" -type f | wc -l)
    rm -rf "$kept"
    mkdir -p "$kept"
    find "$merged" -type f -exec mv -t "$kept" {} +
    rm -rf "$found"
    echo "corpus: $kept holds $(find "$kept" -type f | wc -l) inputs ($before before), $(du -sk "$kept" | cut -f1) KiB"
  fi
  rm -rf "$merged" "$scratch"
done
exit $status
