#!/usr/bin/env bash
# Installs what is missing, builds the Linux program and makes a key with it.
#
# With a display and a USB key plugged in, the wizard starts on the machine's
# own keys and drives: the user chooses. Otherwise a demonstration is set up
# first: the sample medium of tools/demo/medium made a bootable image, and a
# USB key that is a disk image on loop devices, shown to the program as the
# only USB disk through a system root of its own (the machine's own disks are
# never seen, let alone written). With a display the wizard then starts on
# them; without one the command line (tarnwick-cli) makes the key with the
# same pages. In both cases the key image is then booted in qemu, on BIOS and
# on UEFI firmware, until its menus show.
#
#   tools/run.sh            as root, or as a user with sudo
#   TARNWICK_DEMO=1 tools/run.sh   the demonstration even with a key plugged in
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native --target tarnwick tarnwick-cli -j "$(nproc)"

# The program formats disks, so it runs as root; so do loop devices.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo -E)
program=$PWD/build/native/ui/qt/tarnwick
display=0
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && display=1

usb_key_present() {
  local disk
  for disk in /sys/block/*; do
    [ "$(cat "$disk/removable" 2>/dev/null)" = 1 ] || continue
    readlink -f "$disk" | grep -q '/usb[0-9]*/' && return 0
  done
  return 1
}

if [ "$display" -eq 1 ] && [ -z "${TARNWICK_DEMO:-}" ] && usb_key_present; then
  echo "== a USB key is plugged in: the wizard starts on this machine's keys and drives"
  "${as_root[@]}" "$program" || echo "the wizard ended with exit code $?"
  exit 0
fi

demo=$PWD/build/demo
"${as_root[@]}" tools/demo/make_demo.sh release "$demo" 2>/dev/null || true
"${as_root[@]}" rm -rf "$demo"
mkdir -p "$demo"
echo "== the sample vendor image: $demo/demo.iso"
tools/demo/make_demo.sh image "$demo/demo.iso"
echo "== the USB key: $demo/key.img on loop devices, shown as the only USB disk"
root=$("${as_root[@]}" tools/demo/make_demo.sh key "$demo")
release() { "${as_root[@]}" tools/demo/make_demo.sh release "$demo"; }
trap release EXIT

status=0
if [ "$display" -eq 1 ]; then
  echo "== the wizard: on the select-media page choose \"Browse for ISO file:\" and $demo/demo.iso"
  # The file browser opens in the current directory: the image's.
  (cd "$demo" && "${as_root[@]}" env TARNWICK_SYSTEM_ROOT="$root" "$program") || status=$?
else
  # The command line walks the same pages; the demonstration's key is the
  # only USB key it is shown.
  cli=(env TARNWICK_SYSTEM_ROOT="$root" "$PWD/build/native/ui/cli/tarnwick-cli")
  echo "== no display: tarnwick-cli list"
  listing=$(cd "$demo" && "${as_root[@]}" "${cli[@]}" list --lang en) || status=$?
  printf '%s\n' "$listing"
  key=$(printf '%s\n' "$listing" | awk -F'\t' '$2 == "USB key" { print $1; exit }')
  if [ -n "$key" ]; then
    echo "== tarnwick-cli create --source $demo/demo.iso --key $key --accept-licence --yes --verify"
    (cd "$demo" && "${as_root[@]}" "${cli[@]}" create --source "$demo/demo.iso" --key "$key" --accept-licence --yes \
      --verify) || status=$?
  else
    echo "the demonstration's key is not listed"
    status=1
  fi
fi
release
trap - EXIT
if [ "$status" -ne 0 ]; then
  echo "the wizard ended with exit code $status: no key was made"
  exit 1
fi

qemu=(qemu-system-x86_64 -m 128 -nic none -drive "file=$demo/key.img,format=raw,if=ide")
# UEFI firmware: Debian's OVMF, with a variable store of the demonstration's
# own, as the firmware writes to it.
uefi=(-drive "if=pflash,format=raw,readonly=on,file=/usr/share/OVMF/OVMF_CODE_4M.fd"
  -drive "if=pflash,format=raw,file=$demo/OVMF_VARS.fd")
echo "== the key image: $demo/key.img"
for firmware in BIOS UEFI; do
  echo "== booting it in qemu on $firmware until its menus show on the serial console (up to 90 s)"
  options=()
  if [ "$firmware" = UEFI ]; then
    cp /usr/share/OVMF/OVMF_VARS_4M.fd "$demo/OVMF_VARS.fd"
    options=("${uefi[@]}")
  fi
  : >"$demo/serial.txt"
  timeout 90 "${qemu[@]}" "${options[@]}" -display none -serial "file:$demo/serial.txt" -no-reboot 2>/dev/null &
  qemu_pid=$!
  seen=0
  for _ in $(seq 1 180); do
    # The entry's name follows the language of the definition it was made in:
    # its version and architecture do not.
    # UEFI firmware places the cursor between the characters of a line: the
    # text is read without those sequences.
    sed 's/\x1b\[[0-9;=?]*[A-Za-z]//g' "$demo/serial.txt" >"$demo/console.txt"
    if grep -aqF " 1.0 x86_64" "$demo/console.txt" &&
      grep -aqF "Demo Product: start from the first hard disk" "$demo/console.txt"; then
      seen=1
      break
    fi
    kill -0 "$qemu_pid" 2>/dev/null || break
    sleep 0.5
  done
  kill "$qemu_pid" 2>/dev/null || true
  wait "$qemu_pid" 2>/dev/null || true
  if [ "$seen" -eq 1 ]; then
    echo "booted on $firmware: the key's menu with the image's entry and, after its timeout, the image's own menu"
  else
    echo "the key's menus did not show on $firmware within 90 s; the serial console showed:"
    tr -c '[:print:]\n' '.' <"$demo/console.txt" | tail -20
    exit 1
  fi
done
echo "== to boot it yourself, on BIOS, then on UEFI:"
echo "  ${qemu[*]} -serial stdio"
echo "  ${qemu[*]} ${uefi[*]} -serial stdio"
