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

: >"$work/serial.txt"
started=$(date +%s%N)
timeout 90 qemu-system-x86_64 -display none -serial "file:$work/serial.txt" -m 128 -nic none -no-reboot \
  -drive "file=$work/key.img,format=raw,if=ide" &
qemu_pid=$!
shown=0
while kill -0 "$qemu_pid" 2>/dev/null; do
  if grep -aqF "$label" "$work/serial.txt"; then
    shown=1
    break
  fi
  sleep 0.5
done
elapsed=$((($(date +%s%N) - started) / 1000000))
seconds=$((elapsed / 1000)).$(printf '%03d' $((elapsed % 1000)))
if [ "$shown" -eq 1 ]; then
  echo "boot: the menu entry \"$label\" was on the serial console after $seconds s"
  exit 0
fi
echo "boot: no \"$label\" on the serial console within 90 s; it showed:"
tr -c '[:print:]\n' '.' <"$work/serial.txt" | tail -40
exit 1
