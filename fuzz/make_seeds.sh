#!/usr/bin/env bash
# Makes the seed corpora in fuzz/corpus/ from the test fixtures. Run again
# when the fixtures change; the seeds are committed.
#
#   fuzz/make_seeds.sh [FIXTURES]   (default build/native/fixtures, made by
#                                    the native build's make_fixtures test)
#
#   corpus/iso/         images as the image targets take them: from sector 16
#                       (the first volume descriptor) on, with only the
#                       descriptors, path tables, directories and boot catalog
#                       kept and file contents zeroed, trailing zeros cut
#   corpus/definition/  definitions: the fixtures' and the demonstration
#                       medium's, the same in Shift_JIS and UTF-16, one with
#                       internal entities
#   corpus/parse_xml/   the same documents
#   corpus/authenticode/  a PE program cut to its headers, signed with the
#                       signature of the fixture signed_programs/signed.efi,
#                       and the same unsigned
set -euo pipefail
cd "$(dirname "$0")/.."
fixtures=$(readlink -f "${1:-build/native/fixtures}")
corpus=fuzz/corpus
# The filesystem_commands seeds are written by hand and stay.
# So are the syslinux_menu seeds.
rm -rf "$corpus/iso" "$corpus/definition" "$corpus/parse_xml" "$corpus/authenticode"
mkdir -p "$corpus/iso" "$corpus/definition" "$corpus/parse_xml" "$corpus/authenticode"

python3 - "$fixtures/signed_programs/signed.efi" "$corpus/authenticode" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3c)[0]
security = pe + 4 + 20 + 112 + 4 * 8
offset, size = struct.unpack_from("<II", data, security)
table = data[offset:offset + size]

def program(table):
    # The DOS header, "PE", a COFF header without sections and a PE32+
    # optional header with its sixteen directories; the table after them.
    optional = bytearray(240)
    struct.pack_into("<H", optional, 0, 0x20B)
    struct.pack_into("<I", optional, 108, 16)
    head = bytearray(64)
    head[0:2] = b"MZ"
    struct.pack_into("<I", head, 0x3C, 64)
    coff = struct.pack("<HHIIIHH", 0x8664, 0, 0, 0, 0, len(optional), 0x22)
    body = bytes(head) + b"PE\0\0" + coff
    if table:
        struct.pack_into("<II", optional, 112 + 4 * 8, len(body) + len(optional), len(table))
    return body + bytes(optional) + table

open(sys.argv[2] + "/signed", "wb").write(program(table))
open(sys.argv[2] + "/unsigned", "wb").write(program(b""))
PY

for name in joliet gjoliet plain boot media_def extract_tree; do
  python3 - "$fixtures/$name.iso" "$corpus/iso/$name" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
S = 2048
keep = set()

def walk(extent, length, depth=0):
    if depth > 32 or extent in seen:
        return
    seen.add(extent)
    for sector in range(extent, extent + (length + S - 1) // S):
        keep.add(sector)
    at, end = extent * S, extent * S + length
    while at < end:
        size = data[at]
        if size == 0:  # records do not cross sectors: on to the next one
            at = (at // S + 1) * S
            continue
        child, child_length = struct.unpack_from("<I", data, at + 2)[0], struct.unpack_from("<I", data, at + 10)[0]
        flags, name_length = data[at + 25], data[at + 32]
        name = data[at + 33:at + 33 + name_length]
        if flags & 2 and name not in (b"\0", b"\1"):
            walk(child, child_length, depth + 1)
        at += size

seen = set()
sector = 16
while sector < 64:
    kind = data[sector * S]
    keep.add(sector)
    if kind in (1, 2):  # primary and supplementary descriptors: path tables and tree
        d = sector * S
        table_size = struct.unpack_from("<I", data, d + 132)[0]
        for table in (struct.unpack_from("<I", data, d + 140)[0], struct.unpack_from(">I", data, d + 148)[0]):
            keep.update(range(table, table + (table_size + S - 1) // S))
        walk(struct.unpack_from("<I", data, d + 156 + 2)[0], struct.unpack_from("<I", data, d + 156 + 10)[0])
    if kind == 0:  # El Torito boot record: its catalog
        keep.add(struct.unpack_from("<I", data, sector * S + 0x47)[0])
    if kind == 255:
        break
    sector += 1
# Only what describes the tree stays; file contents become zeros.
last = max(keep)
body = bytearray((last + 1 - 16) * S)
for k in keep:
    if k >= 16:
        body[(k - 16) * S:(k - 15) * S] = data[k * S:(k + 1) * S]
open(sys.argv[2], "wb").write(bytes(body).rstrip(b"\0"))
PY
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xorriso -osirrox on -indev "$fixtures/media_def.iso" -extract /usb/usbcreator.xml "$work/media_def.xml" >/dev/null 2>&1
chmod u+w "$work/media_def.xml"
cp tools/demo/medium/usb/usbcreator.xml "$work/demo.xml"
sed 's/encoding="UTF-8"/encoding="Shift_JIS"/' "$work/media_def.xml" | iconv -f UTF-8 -t SHIFT_JIS >"$work/shift_jis.xml"
sed 's/encoding="UTF-8"/encoding="UTF-16"/' "$work/demo.xml" | iconv -f UTF-8 -t UTF-16 >"$work/utf16.xml"
cat >"$work/entities.xml" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE cd_definition [
<!ENTITY product "Entity Product">
<!ENTITY twice "&product; &product;">
]>
<cd_definition><name><name_xlate lang="en">&twice;</name_xlate></name>
<version><![CDATA[1 & 2]]></version><min_key_size size_MB="512" display_size="&lt;1 GB"/>
<scripts><windows><creation>%TEMP%\make.cmd</creation></windows></scripts></cd_definition>
XML
for file in "$work"/*.xml; do
  cp "$file" "$corpus/definition/"
  cp "$file" "$corpus/parse_xml/"
done
du -sh "$corpus"/*
