#!/usr/bin/env bash
# Builds the SYSLINUX files the Windows release ships from Debian's source
# package (fetched by tools/install-deps.sh into build/deps/syslinux-src):
# the 64-bit Windows installer as syslinux.exe, the BIOS modules the key's
# menu needs, and, for the Linux-side boot test, the installer variant that
# writes a FAT image without mounting it. All come from one build, so the
# installer's embedded ldlinux.sys and ldlinux.c32 match the menu modules.
#
# The result is cached in build/deps/syslinux-VERSION-HASH-TOOLS, keyed on
# the source's version, on this script and on the compilers and assembler
# that make the bytes (a new gcc, mingw or nasm gives other code, which the
# cache must not hand out as the old build's), and copied to OUT from there; a
# second build of any tree only copies. SOURCE_DATE_EPOCH and the dates
# the loader prints are taken from Debian's changelog, as Debian's own build
# does, so two clean builds give the same bytes (tools/syslinux/SHA256SUMS).
#
# Usage: tools/syslinux/build.sh OUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$1
src=${TARNWICK_SYSLINUX_SOURCE:-$root/build/deps/syslinux-src}
deps=$root/build/deps

if [ ! -f "$src/debian/changelog" ]; then
  echo "build-syslinux: no SYSLINUX source in $src: run tools/install-deps.sh" >&2
  exit 1
fi

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
script_hash=$(sha256sum "$0" | cut -c1-12)
# The first line each tool prints of itself names its version.
tools_hash=$(for tool in gcc "$("$src/win64/find-mingw64.sh" gcc 2>/dev/null)gcc" nasm; do
               echo "$tool: $("$tool" --version 2>/dev/null | head -1)"
             done | sha256sum | cut -c1-12)
cache=$deps/syslinux-$(printf '%s' "$version" | tr -c 'A-Za-z0-9.+_-' '_')-$script_hash-$tools_hash

# What the release and the tests take from the build, by where it is made.
files=(
  win64/syslinux64.exe:syslinux.exe
  com32/menu/vesamenu.c32:vesamenu.c32
  com32/lib/libcom32.c32:libcom32.c32
  com32/libutil/libutil.c32:libutil.c32
  com32/elflink/ldlinux/ldlinux.c32:ldlinux.c32
  core/ldlinux.sys:ldlinux.sys
  mbr/mbr.bin:mbr.bin
  mtools/syslinux:syslinux-mtools
)

build() { # WORK: builds into WORK/obj, collects into WORK/files
  local work=$1 obj=$1/obj/bios
  mkdir -p "$obj" "$work/files"
  # What SYSLINUX's top Makefile passes to each folder's own Makefile, with
  # the dates as debian/rules derives them. Only the folders that make our
  # files are built.
  local vars=(topdir="$src" MAKEDIR="$src/mk" OBJDIR="$work/obj" objdir="$obj"
              FIRMWARE=BIOS FWCLASS=BIOS ARCH=i386 LDLINUX=ldlinux.c32
              DATE="$(TZ=UTC0 date -d@"$SOURCE_DATE_EPOCH" +%Y%m%d)"
              HEXDATE="$(printf '0x%08x' "$SOURCE_DATE_EPOCH")" PYTHON=python3)
  make -s -C "$obj" -f "$src/Makefile" SRC="$src" OBJ="$obj" "${vars[@]}" \
    version.gen version.h "$work/obj/version.mk"
  local dir
  for dir in codepage lzo com32/tools com32/lib com32/libutil com32/elflink/ldlinux com32/gpllib com32/menu \
             core mbr libinstaller win64 mtools; do
    # com32's Makefile passes its folders' output paths with a slash.
    local out_dir=$obj/$dir
    [ "${dir#com32/}" = "$dir" ] || out_dir=$out_dir/
    mkdir -p "$obj/$dir"
    # A folder's output folders are made by a goal that "all" does not
    # wait for.
    if grep -q '^makeoutputdirs:' "$src/$dir/Makefile"; then
      make -s -C "$obj/$dir" SRC="$src/$dir" OBJ="$out_dir" -f "$src/$dir/Makefile" "${vars[@]}" makeoutputdirs
    fi
    make -s -j2 -C "$obj/$dir" SRC="$src/$dir" OBJ="$out_dir" -f "$src/$dir/Makefile" "${vars[@]}" all
  done
  local entry
  for entry in "${files[@]}"; do
    # The Windows folders' Makefiles skip their program without a word when
    # the mingw compiler fails their test compile.
    [ -f "$obj/${entry%%:*}" ] || { echo "build-syslinux: the build made no ${entry%%:*}" >&2; return 1; }
    cp "$obj/${entry%%:*}" "$work/files/${entry#*:}"
  done
  cp "$src/COPYING" "$work/files/COPYING"
  echo "$version" >"$work/files/VERSION"
  (cd "$work/files" && sha256sum -- * >SHA256SUMS)
}

mkdir -p "$deps"
exec 9>"$deps/syslinux.lock"
flock 9
if [ ! -f "$cache/SHA256SUMS" ]; then
  echo "build-syslinux: building SYSLINUX $version (once; cached in $cache)"
  started=$(date +%s)
  work=$deps/syslinux-work
  rm -rf "$work"
  mkdir -p "$work"
  set +e
  (set -e; build "$work") >"$work/build.log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    grep -v -e warning -e note: -e '^ ' "$work/build.log" | tail -20 >&2
    echo "build-syslinux: the build failed; its log is $work/build.log" >&2
    exit 1
  fi
  rm -rf "$cache"
  mv "$work/files" "$cache"
  rm -rf "$work"
  echo "build-syslinux: built in $(($(date +%s) - started)) s"
fi
(cd "$cache" && sha256sum --quiet -c SHA256SUMS)
mkdir -p "$out"
for f in "$cache"/*; do
  cmp -s "$f" "$out/${f##*/}" || cp "$f" "$out/"
done
