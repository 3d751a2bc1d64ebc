#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  python3-pil fonts-dejavu-core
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
# What makes and checks a key on Linux, taken without the packages they only
# recommend: FAT32 (dosfstools, mtools), FUSE's FAT where the kernel has none
# (fusefat), SYSLINUX's installer (its modules are syslinux-common's, above),
# partition tables and loop devices (fdisk, util-linux), the key's UEFI
# loader (syslinux-efi), and the machine that boots a made key
# (qemu-system-x86) with UEFI firmware (ovmf).
key_packages=(dosfstools mtools fusefat syslinux syslinux-efi fdisk util-linux qemu-system-x86 ovmf)
# GRUB's own syntax check of the menus written for a boot with Secure Boot on,
# and EFI programs signed as UEFI signs them for the tests of who signed one.
key_packages+=(grub-common sbsigntool openssl)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=0
install_missing() { # apt-get options..., --, packages...
  local options=() missing=() p
  while [ "$1" != "--" ]; do
    options+=("$1")
    shift
  done
  shift
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "installing: ${missing[*]}"
  if [ "$updated" -eq 0 ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
}

# The wizard's windows: Qt for the Linux program, and a display without a
# screen, a pointer driven from outside, screenshots and a Japanese font for
# the tests of both programs.
# SYSLINUX, built from Debian's source for the Windows release: its loader
# and modules are assembled by nasm and compiled for 32-bit x86.
syslinux_build_packages=(nasm gcc-multilib perl)

# locales: the definitions the Windows window tests compile UTF-8 locales
# from, so that Wine takes Japanese and accented file names.
ui_packages=(qt6-base-dev qt6-translations-l10n xvfb xdotool x11-utils imagemagick fonts-ipafont-gothic locales)

# The Debian package and its checks: lintian, the desktop entry's and the
# polkit policy's validators (desktop-file-utils, libxml2-utils and polkit's
# DTD), pkexec that the launcher runs and xhost that lets root reach the
# display, and bash-completion for the test of the completion.
package_packages=(lintian desktop-file-utils libxml2-utils pkexec polkitd x11-xserver-utils man-db bash-completion)

# The virtual machine of the Linux key's tests (tests/vm): its initramfs
# (cpio), its kernel modules' dependencies (kmod's depmod) and its kernel,
# unpacked from XZ (xz-utils). The kernel and busybox are downloaded, not
# installed.
vm_packages=(cpio kmod xz-utils)

install_missing -- "${packages[@]}"
install_missing -- "${ui_packages[@]}"
install_missing --no-install-recommends -- "${syslinux_build_packages[@]}"
install_missing --no-install-recommends -- "${key_packages[@]}"
install_missing --no-install-recommends -- "${package_packages[@]}"
install_missing --no-install-recommends -- "${vm_packages[@]}"

# The Windows build compiles Expat and SYSLINUX from Debian's source packages.
"$(dirname "$0")/fetch-expat-source.sh"
"$(dirname "$0")/syslinux/fetch-source.sh"
