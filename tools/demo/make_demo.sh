#!/usr/bin/env bash
# The demonstration's pieces: a vendor image and a USB key that is a disk
# image on loop devices, presented as a USB disk through a system root of
# our own (TARNWICK_SYSTEM_ROOT), so the program finds it as it finds a real
# key and never sees the machine's own disks.
#
#   make_demo.sh image OUT.iso [MEDIUM_DIR]  the medium (tools/demo/medium by
#                                            default) made a bootable image
#   make_demo.sh key DIR [SIZE_MB]           DIR/key.img (600 MB), its loop
#                                            devices and DIR/root; prints the
#                                            system root
#   make_demo.sh disc DIR FILES              a CD/DVD drive beside the key
#                                            (made by `key DIR` before) whose
#                                            disc holds a copy of FILES: a
#                                            memory file system at DIR/disc
#   make_demo.sh release DIR                 detaches the key's loop devices
#                                            and takes the disc out
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

make_image() {
  local out=$1 medium=${2:-$here/medium}
  local work
  work=$(mktemp -d)
  cp -r "$medium/." "$work/"
  # The disc boots by itself too; the loader is Debian's, never committed.
  if [ -d "$work/isolinux" ]; then
    cp /usr/lib/ISOLINUX/isolinux.bin "$work/isolinux/"
    cp /usr/lib/syslinux/modules/bios/ldlinux.c32 "$work/isolinux/"
  fi
  # The program reads images larger than 2 MiB, as real media are.
  head -c 3000000 /dev/urandom >"$work/filler.bin"
  local boot=()
  [ -f "$work/isolinux/isolinux.bin" ] &&
    boot=(-b isolinux/isolinux.bin -c isolinux/boot.cat -no-emul-boot -boot-load-size 4 -boot-info-table)
  xorriso -as mkisofs -quiet -V TARNWICK_DEMO -J -joliet-long -R "${boot[@]}" -o "$out" "$work" >/dev/null 2>&1
  rm -rf "$work"
}

# Text files of the made sysfs, as the kernel shows them.
put() {
  mkdir -p "$(dirname "$1")"
  printf '%s\n' "$2" >"$1"
}

loop_numbers() { printf '%d:%d' "0x$(stat -c %t "$1")" "0x$(stat -c %T "$1")"; }

make_key() {
  local dir=$1 size_mb=${2:-600}
  [ "$(id -u)" -eq 0 ] || { echo "the demonstration key needs root (loop devices)" >&2; exit 1; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  local image=$dir/key.img start=2048
  local bytes=$((size_mb * 1024 * 1024))
  rm -f "$image"
  truncate -s "$bytes" "$image"
  # One partition from 1 MiB to the end, as a key comes from the shop.
  echo "start=$start, type=c" | sfdisk -q "$image"
  local part_bytes=$((bytes - start * 512))
  local disk part
  disk=$(losetup -f --show "$image")
  part=$(losetup -f --show -o $((start * 512)) --sizelimit "$part_bytes" "$image")
  printf '%s\n%s\n' "$disk" "$part" >"$dir/loop-devices"

  local root=$dir/root
  rm -rf "$root"
  mkdir -p "$root/sys/block" "$root/dev"
  ln -s /proc "$root/proc"
  local sys=$root/sys
  local interface=$sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0
  local device=$interface/host0/target0:0:0/0:0:0:0
  local block=$device/block/simx
  mkdir -p "$sys/bus/usb/drivers/usb-storage" "$sys/bus/scsi" "$block/queue"
  ln -s "$(realpath --relative-to="$interface" "$sys/bus/usb/drivers/usb-storage")" "$interface/driver"
  ln -s "$(realpath --relative-to="$device" "$sys/bus/scsi")" "$device/subsystem"
  put "$device/vendor" Tarnwick
  put "$device/model" "Demo Key"
  put "$device/type" 0
  put "$block/dev" "$(loop_numbers "$disk")"
  put "$block/size" $((bytes / 512))
  put "$block/removable" 1
  put "$block/queue/logical_block_size" 512
  ln -s ../../../0:0:0:0 "$block/device"
  put "$block/simx1/partition" 1
  put "$block/simx1/dev" "$(loop_numbers "$part")"
  put "$block/simx1/start" "$start"
  put "$block/simx1/size" $((part_bytes / 512))
  ln -s "$(realpath --relative-to="$sys/block" "$block")" "$sys/block/simx"
  ln -s "$disk" "$root/dev/simx"
  ln -s "$part" "$root/dev/simx1"
  echo "$root"
}

# The disc is a memory file system of its own: the program finds a CD/DVD
# drive's files where the drive's device is mounted, and this one's device
# is that file system's.
make_disc() {
  local dir=$1 files=$2
  dir=$(cd "$dir" && pwd)
  local disc=$dir/disc sys=$dir/root/sys
  mkdir -p "$disc"
  mountpoint -q "$disc" || mount -t tmpfs -o size=256m tarnwick-demo-disc "$disc"
  cp -r "$files/." "$disc/"
  local controller=$sys/devices/pci0000:00/0000:00:1f.2
  local device=$controller/ata2/host1/target1:0:0/1:0:0:0
  local block=$device/block/sr0
  mkdir -p "$sys/bus/pci/drivers/ahci" "$block/queue"
  ln -s "$(realpath --relative-to="$controller" "$sys/bus/pci/drivers/ahci")" "$controller/driver"
  ln -s "$(realpath --relative-to="$device" "$sys/bus/scsi")" "$device/subsystem"
  put "$device/vendor" Tarnwick
  put "$device/model" "Demo Drive"
  put "$device/type" 5
  put "$block/dev" "$(mountpoint -d "$disc")"
  put "$block/size" 0
  put "$block/removable" 1
  put "$block/queue/logical_block_size" 2048
  ln -s ../../../1:0:0:0 "$block/device"
  ln -s "$(realpath --relative-to="$sys/block" "$block")" "$sys/block/sr0"
}

release_key() {
  local dir=$1
  if mountpoint -q "$dir/disc" 2>/dev/null; then
    umount "$dir/disc"
  fi
  [ -f "$dir/loop-devices" ] || return 0
  while read -r loop; do
    losetup -d "$loop" 2>/dev/null || true
  done <"$dir/loop-devices"
  rm -f "$dir/loop-devices"
}

case "${1:-}" in
image) make_image "$2" ${3:+"$3"} ;;
key) make_key "$2" "${3:-600}" ;;
disc) make_disc "$2" "$3" ;;
release) release_key "$2" ;;
*)
  sed -n '2,17p' "$0"
  exit 2
  ;;
esac
