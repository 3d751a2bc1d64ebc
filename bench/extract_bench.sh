#!/usr/bin/env bash
# Extraction speed and peak memory: `isotool extract` against the other
# extractors of the system and against copying the source tree with cp -r.
#
#   bench/extract_bench.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR holds tools/isotool/isotool (default build/native); RUNS is the
# number of timed runs per tool (default 5), of which the median is shown.
# The image is made once from /usr/share/doc and a few large files (at least
# 150 MB and 5,000 files) in $TMPDIR; every run extracts into an empty
# directory with the page cache warm, so the figures compare the programs,
# not the disk.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/native}" && pwd)
runs=${2:-5}
isotool=$build/tools/isotool/isotool
[ -x "$isotool" ] || { echo "no isotool in $build; build it first" >&2; exit 1; }
for tool in xorriso bsdtar 7z /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)" >&2; exit 1; }
done

work=${TMPDIR:-/tmp}/tarnwick-extract-bench
source=$work/source
image=$work/bench.iso
mkdir -p "$work"

if [ ! -f "$image" ]; then
  echo "making the source tree and the image in $work"
  rm -rf "$source"
  mkdir -p "$source"
  # Links are followed: the image's Joliet tree holds files and folders only.
  cp -rL /usr/share/doc "$source/doc" 2>/dev/null || true
  find "$source" -type l -delete
  # Names that differ only in case are one name in the image's index and on
  # the key; keep one of each.
  find "$source" -depth -type d | while read -r dir; do
    ls -A "$dir" | sort -f | uniq -di | while read -r name; do
      find "$dir" -mindepth 1 -maxdepth 1 -iname "$name" | tail -n +2 | xargs -r -d '\n' rm -rf
    done
  done
  mkdir -p "$source/large"
  for i in 1 2 3; do head -c $((32 * 1024 * 1024 + i * 4099)) /dev/urandom >"$source/large/part$i.bin"; done
  xorriso -as mkisofs -quiet -V BENCH -J -joliet-long -R -o "$image" "$source" >/dev/null 2>&1
fi
files=$(find "$source" -type f | wc -l)
bytes=$(du -sb "$source" | cut -f1)
echo "image: $image ($(du -b "$image" | cut -f1) bytes), source: $files files, $bytes bytes"
[ "$files" -ge 5000 ] && [ "$bytes" -ge 150000000 ] || echo "warning: the source is smaller than 150 MB or 5,000 files" >&2

# The extraction must be right before its speed means anything.
out=$work/out
rm -rf "$out"
"$isotool" extract "$image" / "$out" >/dev/null
diff -r "$source" "$out" >/dev/null || { echo "isotool extract does not reproduce the source tree" >&2; exit 1; }
rm -rf "$out"

declare -A commands=(
  [isotool]="\"$isotool\" extract \"$image\" / \"\$DEST\" >/dev/null"
  [xorriso]="xorriso -osirrox on -indev \"$image\" -extract / \"\$DEST\" >/dev/null 2>&1"
  [bsdtar]="mkdir -p \"\$DEST\" && bsdtar -xf \"$image\" -C \"\$DEST\""
  [7z]="7z x -o\"\$DEST\" \"$image\" >/dev/null"
  [cp-r]="cp -r \"$source\" \"\$DEST\""
)
order=(isotool xorriso bsdtar 7z cp-r)

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs go round the tools in turn, so that a change in the machine's load
# (other work on a shared machine) falls on every tool alike.
declare -A times peaks seconds memory
for run in $(seq 0 "$runs"); do
  for name in "${order[@]}"; do
    rm -rf "$out"
    sync
    start=$(date +%s.%N)
    DEST=$out /usr/bin/time -v -o "$work/time.txt" bash -c "${commands[$name]}"
    end=$(date +%s.%N)
    # The first round only warms the cache and the programs.
    [ "$run" -eq 0 ] && continue
    times[$name]+="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }') "
    peaks[$name]+="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt") "
  done
done
rm -rf "$out"
for name in "${order[@]}"; do
  seconds[$name]=$(printf '%s\n' ${times[$name]} | median)
  memory[$name]=$(printf '%s\n' ${peaks[$name]} | median)
done

fastest=xorriso
for name in bsdtar 7z; do
  awk -v a="${seconds[$name]}" -v b="${seconds[$fastest]}" 'BEGIN { exit !(a < b) }' && fastest=$name
done

echo
printf '%-9s %12s %14s %16s %12s\n' tool "median s" "peak RSS MiB" "vs $fastest" "vs cp -r"
for name in "${order[@]}"; do
  awk -v n="$name" -v s="${seconds[$name]}" -v m="${memory[$name]}" -v f="${seconds[$fastest]}" -v c="${seconds[cp-r]}" \
    'BEGIN { printf "%-9s %12.3f %14.1f %16.2f %12.2f\n", n, s, m / 1024, s / f, s / c }'
done
echo
echo "($runs runs each, median; targets: isotool no slower than the fastest extractor, within 1.1 x cp -r)"
