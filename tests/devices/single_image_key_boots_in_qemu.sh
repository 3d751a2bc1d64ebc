#!/usr/bin/env bash
# A key of one image: the devices tests' end-to-end key (boot loaders of
# both firmwares) with its multi-image menu taken away and an image's own
# config put in /boot/syslinux, where an image without multi-image support
# brings it. Each firmware's loader must find that config by itself. On
# BIOS only that config's SERIAL line turns the serial console on (the
# loader's banner shows there then; its SAY goes to the screen alone); on
# UEFI the firmware's console is always mirrored there, and the config's SAY
# line must show. qemu stops by itself after 60 s at the latest on each.
# Exit code 77 (skipped) where loop devices cannot be used.
#   single_image_key_boots_in_qemu.sh DEVICES_TESTS
set -uo pipefail
devices_tests=$1
said="An image of its own: its config found"

. "$(dirname "$0")/../support/qemu_boot.sh"

TARNWICK_KEEP_KEY_IMAGE=$work/key.img "$devices_tests" --gtest_filter=KeyOnLoopDevice.MakesABootableKeyWithItsMenu \
  >/dev/null || { echo "the key was not made"; exit 1; }
[ -f "$work/key.img" ] || { echo "the key's image was not kept"; exit 1; }

# The key's one partition starts at the first cylinder boundary it names.
start=$(sfdisk -d "$work/key.img" | sed -n 's/.*start= *\([0-9]*\),.*/\1/p' | head -1)
disk="$work/key.img@@$((start * 512))"
export MTOOLS_SKIP_CHECK=1
for name in syslinux.cfg nwmboot.cfg mainmenu.cfg common.cfg; do
  mdel -i "$disk" "::/$name" || { echo "the key has no $name"; exit 1; }
done
printf 'SERIAL 0 115200\nSAY %s\nPROMPT 1\nTIMEOUT 600\nDEFAULT disk\nLABEL disk\nLOCALBOOT 0x80\n' "$said" \
  >"$work/syslinux.cfg"
mmd -i "$disk" ::/boot ::/boot/syslinux && mcopy -i "$disk" "$work/syslinux.cfg" ::/boot/syslinux/syslinux.cfg ||
  { echo "the image's config could not be put on the key"; exit 1; }

status=0
for name in bios uefi; do
  use_firmware "$name" || exit 1
  echo "firmware: $name"
  text=$said
  [ "$name" = uefi ] || text="Copyright (C) 1994"
  boot_until_shown "$work/key.img" "$text" 60 || status=1
  kill "$qemu_pid" 2>/dev/null
  wait "$qemu_pid" 2>/dev/null
  qemu_pid=
done
exit "$status"
