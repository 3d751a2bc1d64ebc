#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev dpkg-dev
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  wine wine64
  xorriso genisoimage libarchive-tools p7zip-full isolinux syslinux-common
  libjpeg-turbo-progs
  clang-format
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The Windows build compiles Expat from Debian's source package.
"$(dirname "$0")/fetch-expat-source.sh"
