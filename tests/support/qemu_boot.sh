# Sourced by the scripts that boot a made key in qemu: the skip where loop
# devices cannot be used (exit code 77), a work folder, and qemu stopped and
# the folder removed however the script ends. Sets `work`; a script that
# starts qemu in the background puts its process id in `qemu_pid`.

if [ "$(id -u)" -ne 0 ] || [ ! -e /dev/loop-control ]; then
  echo "skipped: loop devices need root and /dev/loop-control"
  exit 77
fi

work=$(mktemp -d)
qemu_pid=
firmware=()
cleanup() {
  if [ -n "$qemu_pid" ]; then
    kill "$qemu_pid" 2>/dev/null
    wait "$qemu_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The serial console as text: without the control sequences that place the
# cursor, which UEFI firmware writes between the characters of a line.
console_text() {
  sed 's/\x1b\[[0-9;=?]*[A-Za-z]//g' "$work/serial.txt"
}

# Boots a key's image in qemu without KVM, on the firmware `use_firmware`
# chose (BIOS until then), until a text shows on the serial console, at most
# SECONDS. Prints how long it took, or what the console showed; 0 when the
# text showed.
#   boot_until_shown IMAGE TEXT SECONDS
boot_until_shown() {
  local image=$1 text=$2 limit=$3 started elapsed shown=0
  : >"$work/serial.txt"
  started=$(date +%s%N)
  timeout "$limit" qemu-system-x86_64 -display none -serial "file:$work/serial.txt" -m 128 -nic none -no-reboot \
    "${firmware[@]}" -drive "file=$image,format=raw,if=ide" &
  qemu_pid=$!
  while kill -0 "$qemu_pid" 2>/dev/null; do
    if console_text | grep -aqF "$text"; then
      shown=1
      break
    fi
    sleep 0.5
  done
  elapsed=$((($(date +%s%N) - started) / 1000000))
  if [ "$shown" -eq 1 ]; then
    echo "boot: \"$text\" was on the serial console after $((elapsed / 1000)).$(printf '%03d' $((elapsed % 1000))) s"
    return 0
  fi
  echo "boot: no \"$text\" on the serial console within $limit s; it showed:"
  tr -c '[:print:]\n' '.' <"$work/serial.txt" | tail -40
  return 1
}

# The firmware options of qemu for `bios` (its own) or `uefi` (Debian's
# OVMF, with a copy of its variable store of this run's own, as the firmware
# writes to it). Sets the array `firmware`; 1 when OVMF is not installed.
#   use_firmware bios|uefi
use_firmware() {
  firmware=()
  [ "$1" = uefi ] || return 0
  local code=/usr/share/OVMF/OVMF_CODE_4M.fd vars=/usr/share/OVMF/OVMF_VARS_4M.fd
  if [ ! -f "$code" ] || [ ! -f "$vars" ]; then
    echo "OVMF is not installed (tools/install-deps.sh installs ovmf)"
    return 1
  fi
  cp "$vars" "$work/vars.fd"
  firmware=(-drive "if=pflash,format=raw,readonly=on,file=$code" -drive "if=pflash,format=raw,file=$work/vars.fd")
}
