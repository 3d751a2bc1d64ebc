#!/usr/bin/env bash
# The SYSLINUX the Windows release ships makes a bootable key. A key made by
# the program on a loop device (the devices tests' end-to-end case, told to
# keep its image) gets its boot loader again from SYSLINUX's installer for
# FAT images, built in the same build as the Windows installer (the same
# installer library, the same embedded ldlinux.sys and ldlinux.c32), the
# same build's master boot record code and menu modules, and boots in qemu
# without KVM to the key's menu on the serial console. qemu stops after 90 s
# at the latest. Exit code 77 (skipped) where loop devices cannot be used.
#   syslinux_build_boots_in_qemu.sh DEVICES_TESTS SYSLINUX_BUILD_DIR
set -uo pipefail
devices_tests=$1
built=$2
label="Tarnwick Boot Test 1.0"

. "$(dirname "$0")/../support/qemu_boot.sh"

TARNWICK_KEEP_KEY_IMAGE=$work/key.img "$devices_tests" --gtest_filter=KeyOnLoopDevice.MakesABootableKeyWithItsMenu \
  >"$work/make.log" 2>&1 || { cat "$work/make.log"; echo "the key was not made"; exit 1; }
image=$work/key.img
[ -f "$image" ] || { echo "the key's image was not kept"; exit 1; }

# The key's FAT starts at its first partition.
start=$(od -An -t u4 -j 454 -N 4 "$image" | tr -d ' ')
fat="$image@@$((start * 512))"
export MTOOLS_SKIP_CHECK=1
# What Debian's installer put there goes first, so that only our build's
# loader can boot.
mattrib -i "$fat" -r -s -h ::ldlinux.sys ::ldlinux.c32 && mdel -i "$fat" ::ldlinux.sys ::ldlinux.c32 ||
  { echo "the key holds no loader of the program's"; exit 1; }
"$built/syslinux-mtools" --install --offset "$((start * 512))" "$image" || { echo "the installer failed"; exit 1; }
dd if="$built/mbr.bin" of="$image" bs=440 count=1 conv=notrunc status=none
mcopy -o -i "$fat" "$built/vesamenu.c32" "$built/libcom32.c32" "$built/libutil.c32" :: ||
  { echo "the menu modules were not copied"; exit 1; }

# The loader on the key is the one our build embedded.
mcopy -n -i "$fat" ::ldlinux.c32 "$work/ldlinux.c32" && cmp "$work/ldlinux.c32" "$built/ldlinux.c32" ||
  { echo "ldlinux.c32 on the key is not the build's"; exit 1; }
cmp -n 440 "$image" "$built/mbr.bin" || { echo "the boot record code is not the build's"; exit 1; }

boot_until_shown "$image" "$label" 90
