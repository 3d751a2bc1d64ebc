#!/usr/bin/env bash
# The key of 64 GiB that the command line made with our FAT32 formatter in
# place of mkfs.fat (two images, SYSLINUX and the menu) booted in qemu
# without KVM: both images' entries must reach the serial console. qemu
# stops by itself after 90 s at the latest. Exit code 77 (skipped) where
# loop devices cannot be used.
#   own_format_key_boots_in_qemu.sh UI_CLI_TESTS
set -uo pipefail
ui_cli_tests=$1

. "$(dirname "$0")/../../support/qemu_boot.sh"

TARNWICK_KEEP_KEY_IMAGE=$work/key.img "$ui_cli_tests" \
  --gtest_filter=CliKeyOnLoopDevice.A64GigabyteKeyFormattedByOurFormatter ||
  { echo "the key was not made"; exit 1; }
[ -f "$work/key.img" ] || { echo "the key's image was not kept"; exit 1; }

boot_until_shown "$work/key.img" "Beta Tools 2.0 x86_64" 90 || exit 1
grep -aqF "Alpha Rescue 1.0" "$work/serial.txt" || { echo "the first image's entry did not show"; exit 1; }
