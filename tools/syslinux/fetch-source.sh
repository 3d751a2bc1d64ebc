#!/usr/bin/env bash
# Fetches Debian's syslinux source package, which tools/syslinux/build.sh
# builds for the Windows release.
#
# Usage: tools/syslinux/fetch-source.sh [DEST]   (default: build/deps/syslinux-src)
# Safe to run again: does nothing once DEST holds the unpacked source.
set -euo pipefail
cd "$(dirname "$0")/../.."
dest=${1:-$PWD/build/deps/syslinux-src}

if [ -f "$dest/debian/changelog" ] && [ -f "$dest/win64/Makefile" ]; then
  exit 0
fi
tools/fetch-deb-source.sh syslinux "$dest"
