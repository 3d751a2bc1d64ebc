#!/usr/bin/env bash
# Makes a key with the native build's own pieces on a loop device (the
# devices tests' end-to-end case, told to keep its image) and boots it in
# qemu without KVM: the menu entry's label must reach the serial console.
# qemu stops by itself after 90 s at the latest. Exit code 77 (skipped)
# where loop devices cannot be used.
#   key_boots_in_qemu.sh DEVICES_TESTS
set -uo pipefail
devices_tests=$1
label="Tarnwick Boot Test 1.0"

. "$(dirname "$0")/../support/qemu_boot.sh"

TARNWICK_KEEP_KEY_IMAGE=$work/key.img "$devices_tests" --gtest_filter=KeyOnLoopDevice.MakesABootableKeyWithItsMenu ||
  { echo "the key was not made"; exit 1; }
[ -f "$work/key.img" ] || { echo "the key's image was not kept"; exit 1; }

boot_until_shown "$work/key.img" "$label" 90
