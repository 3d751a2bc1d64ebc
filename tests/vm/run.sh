#!/usr/bin/env bash
# Runs scenarios of the product in a virtual machine on Debian's own kernel
# (tests/vm/machine.sh): the kernel's vfat, real USB mass-storage devices in
# sysfs and a real unplug, which the tests on this machine's kernel cannot
# have. Each scenario is a script of the guest (tests/vm/guest/scenario_*.sh)
# with the disks this script gives it; every `check "NAME"` of that script
# must print its "ok" marker on the serial console, and the guest must reach
# its end marker with no failure. A scenario's host part (a key booted on
# BIOS and UEFI, say) follows here. The serial console, each line with the
# seconds since qemu started, is kept in build/vm/logs/SCENARIO.log.
#
#   run.sh BUILD_DIR [SCENARIO...] runs them (all without one); exit 0 when
#                                  all passed
#   run.sh BUILD_DIR shell         a shell in the guest on this terminal,
#                                  with a 600 MiB stick and the inputs disk
#
# Needs root for the boot checks of made keys (tests/support/qemu_boot.sh);
# qemu runs without KVM, one CPU, each boot under a hard timeout.
set -uo pipefail
all_scenarios="list create pulled killed cdrom"
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "$1")
shift
logs=$root/build/vm/logs
mkdir -p "$logs"

command -v qemu-system-x86_64 >/dev/null ||
  { echo "vm: qemu-system-x86_64 is missing (tools/install-deps.sh installs qemu-system-x86)"; exit 1; }
machine=${TARNWICK_VM_MACHINE:-}
[ -n "$machine" ] || machine=$("$here/machine.sh" "$build") || { echo "vm: the machine could not be made"; exit 1; }

work=$(mktemp -d /tmp/tarnwick-vm.XXXXXX)
qemu_pid=
cleanup() {
  [ -n "$qemu_pid" ] && kill "$qemu_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The inputs disk: an ISO 9660 file system of the images the scenarios
# use, which the guest mounts at /media (its first virtio disk).
make_inputs() {
  local demo=$root/tools/demo/make_demo.sh medium=$work/tools-medium
  mkdir -p "$work/inputs"
  "$demo" image "$work/inputs/demo.iso" || return 1
  # A second product for the add: its own name, folder and menu file.
  cp -r "$root/tools/demo/medium" "$medium"
  sed -i -e 's/Demo Product/Demo Tools/; s/>1\.0</>2.0</; s/tarnwick-demo/tarnwick-demo-tools/' \
    -e 's/demo1/demo2/g' "$medium/usb/usbcreator.xml"
  sed -i 's/Demo Product/Demo Tools/g; s/1\.0/2.0/' "$medium/boot/menu.cfg"
  "$demo" image "$work/inputs/tools.iso" "$medium" || return 1
  # One large enough that a copy lasts seconds: the stick is pulled, or the
  # program killed, while it runs.
  cp -r "$root/tools/demo/medium" "$work/big-medium"
  mkdir -p "$work/big-medium/data"
  local i
  for i in $(seq -w 1 48); do head -c 2000000 /dev/urandom >"$work/big-medium/data/part$i.bin"; done
  "$demo" image "$work/inputs/big.iso" "$work/big-medium" || return 1
  xorriso -as mkisofs -quiet -V INPUTS -R -o "$work/inputs.iso" "$work/inputs" >/dev/null 2>&1
}

# A stick of SIZE_MIB with one FAT partition from 1 MiB, as they are sold.
stick_image() { # file size_mib
  rm -f "$1"
  truncate -s "$(($2 * 1024 * 1024))" "$1"
  echo "start=2048, type=c" | sfdisk -q "$1"
}

# The machine's disks, set by each scenario: qemu options and how many
# disks the guest waits for.
devices=()
disks=0
inputs_disk() {
  devices+=(-drive "if=none,id=inputs,file=$work/inputs.iso,format=raw,readonly=on" -device virtio-blk-pci,drive=inputs,serial=tarnwick-inputs)
  disks=$((disks + 1))
}
usb_stick() { # id file removable(on|off) [bytes written a second]
  local throttle=
  [ -z "${4:-}" ] || throttle=",throttling.bps-write=$4"
  devices+=(-drive "if=none,id=$1,file=$2,format=raw,cache=unsafe$throttle"
    -device "usb-storage,bus=xhci.0,drive=$1,id=$1-dev,removable=$3")
  disks=$((disks + 1))
}
# What a slow real key writes a second: a stick that is pulled out mid-copy
# writes at it, so that the copy lasts seconds however fast this machine is
# (the guest keeps little unwritten in its cache for such a stick).
slow_key_bytes_per_second=16000000

# Sends one command to qemu's monitor (QMP) and prints its answer.
qmp() { # command-json
  python3 - "$work/qmp.sock" "$1" <<'PY'
import json, socket, sys, time
s = socket.socket(socket.AF_UNIX)
for attempt in range(50):
    try:
        s.connect(sys.argv[1])
        break
    except OSError as error:
        if attempt == 49:
            print("no monitor at %s: %s" % (sys.argv[1], error))
            sys.exit(1)
        time.sleep(0.1)
f = s.makefile("rw")
f.readline()
for command in ('{"execute": "qmp_capabilities"}', sys.argv[2]):
    f.write(command + "\n")
    f.flush()
    while True:
        answer = json.loads(f.readline())
        if "event" not in answer:
            break
print(json.dumps(answer))
PY
}

# Seconds since a moment of $EPOCHREALTIME, to the millisecond.
since() { # started
  local us=$((${EPOCHREALTIME/./} - ${1/./}))
  printf '%d.%03d' $((us / 1000000)) $((us / 1000 % 1000))
}

# Boots the guest on scenario NAME with the disks set, at most LIMIT
# seconds; the serial console goes to build/vm/logs/NAME.log, each line
# after the seconds since qemu started. A line "TARNWICK-VM PULL ID" from
# the guest makes the host remove device ID through the monitor then.
boot() { # name limit
  local name=$1 limit=$2 log=$logs/$1.log started=$EPOCHREALTIME
  : >"$log"
  timeout --kill-after=5 "$limit" qemu-system-x86_64 -nodefaults -machine pc -smp 1 -m 1024 -display none \
    -no-reboot -kernel "$machine/vmlinux" -initrd "$machine/initrd.cpio" \
    -append "console=ttyS0 loglevel=4 panic=-1 tarnwick.scenario=$name tarnwick.disks=$disks" \
    -serial stdio -qmp "unix:$work/qmp.sock,server=on,wait=off" \
    -device qemu-xhci,id=xhci "${devices[@]}" </dev/null 2>"$work/qemu.err" |
    while IFS= read -r line; do
      line=${line%$'\r'}
      printf '+%7s %s\n' "$(since "$started")" "$line" >>"$log"
      case $line in
      "TARNWICK-VM PULL "*)
        printf '+%7s host: device_del %s: %s\n' "$(since "$started")" "${line#TARNWICK-VM PULL }" \
          "$(qmp "{\"execute\": \"device_del\", \"arguments\": {\"id\": \"${line#TARNWICK-VM PULL }\"}}")" >>"$log"
        ;;
      esac
    done
  local rc=${PIPESTATUS[0]}
  printf '+%7s host: qemu ended with %s\n' "$(since "$started")" "$rc" >>"$log"
  if [ -s "$work/qemu.err" ]; then
    sed 's/^/qemu: /' "$work/qemu.err" >>"$log"
  fi
  [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ] && echo "vm: $name: qemu stopped after $limit s"
  grep -q "TARNWICK-VM MARK" "$log" || {
    echo "vm: $name: the guest printed nothing of ours: qemu could not start or the kernel did not boot"
    tail -20 "$log"
    return 1
  }
  return 0
}

# The names of the checks a guest script makes (tests/vm/guest/lib.sh).
expected_checks() { # script
  sed -nE 's/^\s*check "([^"]+)".*/\1/p' "$1"
  sed -nE 's/^\s*key_run "([^"]+)".*/\1/p' "$1" |
    while IFS= read -r label; do printf '%s\n' "$label exits 0" "$label leaves nothing mounted" "$label leaves a clean FAT"; done
}

# Whether the log shows the scenario ended with every check of its script
# ok; prints what failed.
judged() { # name
  local name=$1 log=$logs/$1.log script=$here/guest/scenario_$1.sh status=0 check
  while IFS= read -r check; do
    grep -qF "TARNWICK-VM CHECK ok $check" "$log" || { echo "vm: $name: no \"ok\" for: $check"; status=1; }
  done < <(expected_checks "$script")
  grep -F "TARNWICK-VM CHECK FAIL" "$log" | sed "s/^/vm: $name: /"
  grep -qE "TARNWICK-VM END $name failures=0$" "$log" || { echo "vm: $name: the guest did not end with no failure"; status=1; }
  return $status
}

scenario_list() {
  stick_image "$work/a.img" 600
  stick_image "$work/b.img" 610
  stick_image "$work/fixed.img" 65536
  stick_image "$work/large.img" 66560
  stick_image "$work/rooted.img" 700
  inputs_disk
  usb_stick a "$work/a.img" on
  devices+=(-drive "if=none,id=b,file=$work/b.img,format=raw,cache=unsafe" -device usb-bot,bus=xhci.0,id=bot
    -device "scsi-hd,bus=bot.0,scsi-id=0,lun=0,drive=b,vendor=SIMVEND,product=Sim Stick,removable=on")
  disks=$((disks + 1))
  usb_stick fixed "$work/fixed.img" off
  devices+=(-drive "if=none,id=large,file=$work/large.img,format=raw,cache=unsafe" -device usb-bot,bus=xhci.0,id=bot2
    -device "scsi-hd,bus=bot2.0,scsi-id=0,lun=0,drive=large,vendor=SIMVEND,product=Sim Large,removable=on")
  disks=$((disks + 1))
  usb_stick rooted "$work/rooted.img" on
  boot list 240
}

# The key the guest made, booted on this machine's qemu on BIOS and then
# UEFI firmware until both images' entries show (tests/support/qemu_boot.sh).
boots_to_both_entries() { # image
  local firmware_name
  for firmware_name in bios uefi; do
    (
      . "$root/tests/support/qemu_boot.sh"
      use_firmware "$firmware_name" || exit 1
      boot_until_shown "$1" "Demo Tools 2.0 x86_64" 90 || exit 1
      console_text | tr -c '[:print:]\n' '.' | grep -aqF "Demo Product 1.0 x86_64" || { echo "the first image's entry did not show"; exit 1; }
    ) | sed "s/^/vm: host: $firmware_name: /"
    [ "${PIPESTATUS[0]}" -eq 0 ] || return 1
  done
}

scenario_create() {
  stick_image "$work/stick.img" 600
  inputs_disk
  usb_stick stick "$work/stick.img" on
  boot create 300 && judged create && boots_to_both_entries "$work/stick.img"
}

scenario_pulled() {
  stick_image "$work/stick.img" 600
  inputs_disk
  usb_stick stick "$work/stick.img" on "$slow_key_bytes_per_second"
  boot pulled 300
}

scenario_killed() {
  stick_image "$work/stick.img" 600
  inputs_disk
  usb_stick stick "$work/stick.img" on
  boot killed 300
}

# A disc of a product whose creation script copies the disc to the key,
# found through the drive table the program tells it of.
make_disc() {
  local disc=$work/disc-files
  mkdir -p "$disc/usb" "$disc/data"
  cat >"$disc/usb/usbcreator.xml" <<'XML'
<cd_definition>
  <name><name_xlate lang="en">Disc Product</name_xlate></name>
  <version>4.0</version>
  <multiboot_support>yes</multiboot_support>
  <multiboot_directory>disc</multiboot_directory>
  <multiboot_config_filename>disc.cfg</multiboot_config_filename>
  <timeout_value>10</timeout_value>
  <scripts><windows><creation>usb\create.sh</creation></windows></scripts>
</cd_definition>
XML
  cat >"$disc/usb/create.sh" <<'SH'
#!/bin/sh
d=$TARNWICK_DRIVE_TABLE/$(echo "$2" | tr A-Z a-z)/$3
mkdir -p "$d" && cp -r "$TARNWICK_DRIVE_TABLE/$(echo "$1" | tr A-Z a-z)/." "$d/"
SH
  chmod 755 "$disc/usb/create.sh"
  local i
  for i in $(seq -w 1 48); do head -c 2000000 /dev/urandom >"$disc/data/part$i.bin"; done
  xorriso -as mkisofs -quiet -V DISC -R -o "$work/disc.iso" "$disc" >/dev/null 2>&1
}

scenario_cdrom() {
  make_disc || return 1
  stick_image "$work/stick.img" 600
  stick_image "$work/second.img" 610
  inputs_disk
  usb_stick stick "$work/stick.img" on
  usb_stick second "$work/second.img" on "$slow_key_bytes_per_second"
  devices+=(-device ahci,id=ahci -drive "if=none,id=cd,file=$work/disc.iso,format=raw,media=cdrom,readonly=on"
    -device ide-cd,bus=ahci.0,drive=cd)
  disks=$((disks + 1))
  boot cdrom 300
}

# The benchmark's image (bench/vm_key_bench.sh, not one of the tier's
# scenarios): the demonstration's product with 6,000 files of documentation
# sizes, 1 to 48 KB, and ten of 4 MB.
scenario_bench() {
  local medium=$work/bench-medium
  cp -r "$root/tools/demo/medium" "$medium"
  python3 - "$medium/doc" <<'PY' || return 1
import os, sys
root = sys.argv[1]
for i in range(5990):
    folder = os.path.join(root, "d%02d" % (i % 60), "s%d" % (i % 7))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%04d.txt" % i), "wb") as f:
        f.write(os.urandom(1024 * (1 + i * 7919 % 48)))
for i in range(10):
    with open(os.path.join(root, "large%d.bin" % i), "wb") as f:
        f.write(os.urandom(4 << 20))
PY
  "$root/tools/demo/make_demo.sh" image "$work/inputs/bench.iso" "$medium" || return 1
  xorriso -as mkisofs -quiet -V INPUTS -R -o "$work/inputs.iso" "$work/inputs" >/dev/null 2>&1
  stick_image "$work/stick.img" 600
  inputs_disk
  usb_stick stick "$work/stick.img" on
  boot bench 1200
}

run_scenario() { # name
  local name=$1 started=$SECONDS
  devices=()
  disks=0
  if ! declare -F "scenario_$name" >/dev/null; then
    echo "vm: no scenario $name"
    return 1
  fi
  "scenario_$name" && judged "$name"
  local rc=$?
  grep -E "TARNWICK-VM (MARK|CHECK|END)|host:" "$logs/$name.log" | sed 's/^/    /'
  local verdict=passed
  [ "$rc" -eq 0 ] || verdict="FAILED (serial console: $logs/$name.log)"
  echo "vm: $name $verdict in $((SECONDS - started)) s"
  return $rc
}

if [ "${1:-}" = shell ]; then
  make_inputs || exit 1
  stick_image "$work/stick.img" 600
  inputs_disk
  usb_stick stick "$work/stick.img" on
  echo "vm: the stick is $work/stick.img; Ctrl-A X ends qemu"
  qemu-system-x86_64 -nodefaults -machine pc -smp 1 -m 1024 -display none -no-reboot \
    -kernel "$machine/vmlinux" -initrd "$machine/initrd.cpio" \
    -append "console=ttyS0 loglevel=4 panic=-1 tarnwick.scenario=shell tarnwick.disks=$disks" \
    -serial mon:stdio -device qemu-xhci,id=xhci "${devices[@]}"
  exit
fi

[ $# -gt 0 ] || set -- $all_scenarios
make_inputs || { echo "vm: the input images could not be made"; exit 1; }
tier_started=$SECONDS
passed=()
failed=()
for name in "$@"; do
  if run_scenario "$name"; then passed+=("$name"); else failed+=("$name"); fi
done
# The last line says what happened, for the summary of tools/test-all.sh.
if [ ${#failed[@]} -eq 0 ]; then
  echo "vm: ${#passed[@]} scenarios passed (${passed[*]}) in $((SECONDS - tier_started)) s"
  exit 0
fi
echo "vm: failed: ${failed[*]}; passed: ${passed[*]:-none} (serial consoles in $logs)"
exit 1
