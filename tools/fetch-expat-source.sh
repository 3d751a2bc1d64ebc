#!/usr/bin/env bash
# Fetches Debian's expat source package for the Windows build, which compiles
# Expat itself with the mingw toolchain and links it statically. The native
# build uses the system's libexpat instead.
#
# Usage: tools/fetch-expat-source.sh [DEST]   (default: build/deps/expat)
# Safe to run again: does nothing once DEST holds the unpacked source.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=${1:-$PWD/build/deps/expat}

if [ -f "$dest/expat/CMakeLists.txt" ] && grep -q '^#cmakedefine XML_DTD 1$' "$dest/expat/expat_config.h.cmake"; then
  exit 0
fi

tools/fetch-deb-source.sh expat "$dest"

# Debian's backported patches test "XML_DTD == 1", which the plain
# #cmakedefine leaves without a value.
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$dest/expat/expat_config.h.cmake"
grep -q '^#cmakedefine XML_DTD 1$' "$dest/expat/expat_config.h.cmake"
