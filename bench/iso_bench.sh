#!/usr/bin/env bash
# Opens and lists images of 1,000, 10,000 and 100,000 files, and compares
# `isotool ls` with `bsdtar -tf` on the 10,000-file image.
#
#   bench/iso_bench.sh [BUILD_DIR]     (default build/native, built already)
#
# The images are made once into build/bench-images (or $TARNWICK_BENCH_IMAGES)
# with xorriso, Joliet and Rock Ridge, 1,000 empty files per folder and one
# 3 MB file.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
images=${TARNWICK_BENCH_IMAGES:-$PWD/build/bench-images}
export TARNWICK_BENCH_IMAGES=$images
mkdir -p "$images"

make_image() { # file count
  local n=$1 target="$images/files_$1.iso"
  [ -e "$target" ] && return
  local work
  work=$(mktemp -d)
  local folders=$(((n + 999) / 1000))
  for ((f = 0; f < folders; f++)); do
    local dir
    dir=$(printf '%s/tree/folder %03d' "$work" "$f")
    mkdir -p "$dir"
    (cd "$dir" && for ((i = 0; i < 1000 && f * 1000 + i < n; i++)); do : >"file number $((f * 1000 + i)).txt"; done)
  done
  # The reader refuses files of 2 MiB or less: a filler file keeps the
  # smallest image above that.
  head -c 3000000 /dev/zero >"$work/tree/filler.bin"
  echo "making $target" >&2
  xorriso -as mkisofs -quiet -J -joliet-long -R -o "$target" "$work/tree" >/dev/null 2>&1
  rm -rf "$work"
}

for n in 1000 10000 100000; do make_image "$n"; done

echo "== open and list every path (Google Benchmark, wall time per open)"
csv=$("$build/bench/iso_list_bench" --benchmark_format=csv 2>/dev/null)
echo "$csv" | awk -F, 'NR > 1 { printf "%-22s %10.2f ms  %s paths\n", $1, $3, $NF }' | tr -d '"'
ms() { echo "$csv" | awk -F, -v name="OpenAndList/$1/" '{ gsub(/"/, "", $1) } index($1, name) == 1 { print $3 }'; }
awk -v a="$(ms 100000)" -v b="$(ms 10000)" \
  'BEGIN { printf "100k / 10k time ratio: %.2f (target: at most 15); 100k open+list: %.0f ms (target: under 1000)\n", a / b, a }'

# Best of several runs, in milliseconds, of a command whose output is dropped.
best_ms() {
  local best=""
  for _ in 1 2 3 4 5 6 7; do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local t=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.2f", us / 1000 }'
}

image="$images/files_10000.iso"
ours=$(best_ms "$build/tools/isotool/isotool" ls "$image")
theirs=$(best_ms bsdtar -tf "$image")
echo "== list the 10,000-file image (best of 7 runs, whole process)"
echo "isotool ls:  $ours ms ($("$build/tools/isotool/isotool" ls "$image" | wc -l) lines)"
echo "bsdtar -tf:  $theirs ms ($(bsdtar -tf "$image" | wc -l) lines)"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "isotool / bsdtar time ratio: %.2f (target: at most 1)\n", a / b }'
