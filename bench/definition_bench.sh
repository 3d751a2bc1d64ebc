#!/usr/bin/env bash
# Time and peak memory of reading hostile definition files, whole process,
# through mediainfo (which reads a definition the way the wizard does).
#
#   bench/definition_bench.sh [MEDIAINFO] [SECONDS]
#
# MEDIAINFO defaults to build/native/tools/mediainfo/mediainfo; give another
# build's to compare. Each run is stopped after SECONDS (default 300) and then
# shows as "stopped". The inputs are made into build/bench-definitions (or
# $TARNWICK_BENCH_DEFINITIONS):
#
#   tree_cdata_2MB     2 MB: one value of 100-byte lines in a CDATA section,
#                      which the parser hands over a line at a time; read from
#                      a drive by the element-tree reader
#   tree_cdata_1000KB  the same at 1,000,000 bytes, under the size limit
#   tree_entities      1.2 KB: nested entities whose expansion is megabytes
#   text_comments_1MB  1,000,000 bytes of empty comments, from an image:
#                      read by both readers, the text reader is the slow one
#   text_cdata_1MB     1,000,000 bytes of empty CDATA sections, from an image
set -euo pipefail
cd "$(dirname "$0")/.."
mediainfo=$(readlink -f "${1:-build/native/tools/mediainfo/mediainfo}")
limit=${2:-300}
inputs=${TARNWICK_BENCH_DEFINITIONS:-$PWD/build/bench-definitions}
mkdir -p "$inputs"

python3 - "$inputs" <<'PY'
import os, sys
out = sys.argv[1]

def write(name, text):
    path = os.path.join(out, name)
    if not os.path.exists(path):
        with open(path, "w") as f:
            f.write(text)

def cdata_definition(size):
    head = "<cd_definition><version><![CDATA["
    tail = "]]></version></cd_definition>\n"
    line = "x" * 99 + "\n"
    body = line * ((size - len(head) - len(tail)) // len(line))
    return head + body + tail

write("tree_cdata_2MB.xml", cdata_definition(2000000))
write("tree_cdata_1000KB.xml", cdata_definition(1000000))

leaf = "y" * 600
levels = "".join('<!ENTITY e%d "%s">\n' % (i, "&e%d;" % (i - 1) * 10) for i in range(1, 7))
write("tree_entities.xml", '<?xml version="1.0"?>\n<!DOCTYPE cd_definition [\n<!ENTITY e0 "%s">\n%s]>\n'
      '<cd_definition><version>&e6;</version></cd_definition>\n' % (leaf, levels))

def filled(unit, size):
    head = "<cd_definition><version>1</version>"
    tail = "</cd_definition>\n"
    return head + unit * ((size - len(head) - len(tail)) // len(unit)) + tail

write("text_comments_1MB.xml", filled("<!---->", 1000000))
write("text_cdata_1MB.xml", filled("<![CDATA[]]>", 1000000))
PY

# Each image input goes in an image of its own as \usb\usbcreator.xml, with
# a filler that keeps the image above the reader's 2 MiB minimum.
for name in text_comments_1MB text_cdata_1MB; do
  image=$inputs/$name.iso
  [ -e "$image" ] && continue
  work=$(mktemp -d)
  mkdir -p "$work/usb"
  cp "$inputs/$name.xml" "$work/usb/usbcreator.xml"
  head -c 2500000 /dev/zero >"$work/filler.bin"
  xorriso -as mkisofs -quiet -J -joliet-long -R -o "$image" "$work" >/dev/null 2>&1
  rm -rf "$work"
done

# Drive inputs are read from drive E: of a drive table made here.
table=$(mktemp -d)
trap 'rm -rf "$table"' EXIT
mkdir -p "$table/e/usb"
ln -s "$table/e" "$table/e:"
export TARNWICK_DRIVE_TABLE=$table
tmp=$(mktemp -d)
export TMP=$tmp

run() { # label, mediainfo argument
  local figures
  /usr/bin/time -o "$tmp/time" -f "%e s %M KB" timeout "$limit" "$mediainfo" "$2" >/dev/null 2>&1 || true
  figures=$(tail -1 "$tmp/time")
  grep -q "status 124" "$tmp/time" && figures="stopped after $limit s ($figures)"
  printf '%-20s %s\n' "$1" "$figures"
}

echo "== $mediainfo (time, peak resident memory)"
for name in tree_cdata_2MB tree_cdata_1000KB tree_entities; do
  cp "$inputs/$name.xml" "$table/e/usb/usbcreator.xml"
  run "$name" E:
done
for name in text_comments_1MB text_cdata_1MB; do
  run "$name" "$inputs/$name.iso"
done
rm -rf "$tmp"
