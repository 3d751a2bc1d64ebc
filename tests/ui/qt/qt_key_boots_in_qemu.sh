#!/usr/bin/env bash
# The key that one of the Qt program's end-to-end cases made (two images,
# the first with a 3 s timeout) booted in qemu without KVM on its own BIOS or
# on OVMF's UEFI: the key's menu must show both images' entries on the
# serial console, and then, after the timeout, the first image's own menu;
# with `second`, the second entry is chosen on the keyboard as soon as the
# menu shows, and the second image's own menu must follow. Prints the time
# of each step from qemu's start. qemu stops by itself after 150 s at the
# latest. Exit code 77 (skipped) where loop devices cannot be used.
#   qt_key_boots_in_qemu.sh UI_QT_TESTS [bios|uefi [CASE [second]]]
# CASE is MultiImageKeyThenASecondImageAdded unless named (the key of
# 64 GiB is MultiImageKeyOnA64GigabyteKey).
set -uo pipefail
ui_qt_tests=$1
firmware_name=${2:-bios}
case_name=${3:-MultiImageKeyThenASecondImageAdded}
chosen=${4:-first}
entries=("First Image 1.0" "Second Image 2.0 x86_64")
own_menu="First Image: start from the first hard disk"
[ "$chosen" = first ] || own_menu="Second Image: start from the first hard disk"

. "$(dirname "$0")/../../support/qemu_boot.sh"

use_firmware "$firmware_name" || exit 1
TARNWICK_KEEP_KEY_IMAGE=$work/key.img "$ui_qt_tests" --gtest_filter="QtKeyEndToEnd.$case_name" \
  2>&1 | grep -E '^[a-z_]+: [0-9.]+ s$|OK|FAILED|SKIPPED'
[ -f "$work/key.img" ] || { echo "the key was not made"; exit 1; }

: >"$work/serial.txt"
started=$(date +%s%N)
elapsed() {
  local ms=$((($(date +%s%N) - started) / 1000000))
  echo "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
}
timeout 150 qemu-system-x86_64 -display none -serial "file:$work/serial.txt" -m 128 -nic none -no-reboot \
  -monitor "unix:$work/monitor,server,nowait" "${firmware[@]}" -drive "file=$work/key.img,format=raw,if=ide" \
  2>/dev/null &
qemu_pid=$!
# The serial console as text, without the cursor's control sequences.
console() { console_text | tr -c '[:print:]\n' '.'; }
# Where a text first shows on the console, in bytes; empty when it does not.
offset() { console | grep -aboF -- "$1" | head -1 | cut -d: -f1; }
# Whether the second text shows after the first.
shows_after() {
  local first second
  first=$(offset "$1")
  second=$(offset "$2")
  [ -n "$first" ] && [ -n "$second" ] && [ "$second" -gt "$first" ]
}

menu=0
own=0
while kill -0 "$qemu_pid" 2>/dev/null; do
  if [ "$menu" -eq 0 ] && console | grep -aqF "${entries[0]}" && console | grep -aqF "${entries[1]}"; then
    menu=1
    echo "boot ($firmware_name): the key's menu with both entries after $(elapsed) s"
    if [ "$chosen" != first ]; then
      # The keys a person presses: down to the second entry, then Enter.
      python3 - "$work/monitor" <<'KEYS'
import socket, sys, time
monitor = socket.socket(socket.AF_UNIX)
monitor.connect(sys.argv[1])
for key in ("down", "ret"):
    monitor.sendall(b"sendkey " + key.encode() + b"\n")
    time.sleep(0.3)
monitor.close()
KEYS
    fi
  fi
  if [ "$menu" -eq 1 ] && shows_after "${entries[1]}" "$own_menu"; then
    own=1
    echo "boot ($firmware_name): the $chosen image's own menu after $(elapsed) s"
    break
  fi
  sleep 0.5
done
if [ "$own" -eq 1 ]; then
  exit 0
fi
echo "boot ($firmware_name): the menus did not show in order within 150 s; the console showed:"
console | tail -40
exit 1
