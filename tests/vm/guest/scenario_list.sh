# `list` on the kernel's own sysfs. The host gives: a 600 MiB stick on
# usb-storage (removable), a 610 MiB one through usb-bot and scsi-hd with
# vendor SIMVEND and model "Sim Stick", a 64 GiB USB disk with fixed media,
# a 65 GiB one with removable media (usb-bot and scsi-hd, SIMVEND "Sim
# Large"), a 700 MiB stick that is made to hold the mounted root below, and
# the virtio disk of the inputs.
stick=$(disk_of 1228800)
scsi_stick=$(disk_of 1249280 "Sim Stick")
fixed=$(disk_of 134217728)
large=$(disk_of 136314880 "Sim Large")
rooted=$(disk_of 1433600)
mark "stick=$stick scsi_stick=$scsi_stick fixed=$fixed large=$large rooted=$rooted"
for d in "$stick" "$scsi_stick" "$fixed" "$large" "$rooted"; do
  [ -n "$d" ] || fail "all disks seen" "a disk the host gave is missing"
done

listing=$(cli list)
echo "$listing"
mark "listed"
letter=$(letter_of "$listing" "/dev/${stick}1")
scsi_letter=$(letter_of "$listing" "/dev/${scsi_stick}1")
large_letter=$(letter_of "$listing" "/dev/${large}1")
check "usb-storage stick listed" [ -n "$letter" ]
check "scsi-hd stick listed" [ -n "$scsi_letter" ]
check "removable 65 GiB disk listed" [ -n "$large_letter" ]
check "fixed-media 64 GiB USB disk not listed" [ -z "$(letter_of "$listing" "/dev/${fixed}1")" ]
check "virtio disk not listed" sh -c "! printf '%s\n' \"\$1\" | grep -q vda" - "$listing"

made=$(cli create --source /media/demo.iso --key "$scsi_letter" --accept-licence --yes </dev/null 2>&1)
made_rc=$?
echo "$made"
check "key made on the scsi-hd stick" [ "$made_rc" -eq 0 ]

# A large removable disk needs --large-key: refused with the question's text,
# which names the disk by the vendor and model the SCSI disk reports, and
# exit code 2.
large_out=$(cli create --source /media/demo.iso --key "$large_letter" --accept-licence --yes </dev/null 2>&1)
large_rc=$?
echo "$large_out"
check "large key refused with 2 without --large-key" [ "$large_rc" -eq 2 ]
check "large key refusal asks the question naming vendor and model" sh -c "printf '%s\n' \"\$1\" | grep -q '$large_letter (66558 MB, SIMVEND Sim Large) is larger than 32999 MB'" - "$large_out"

# A USB stick that holds the mounted root: the listing seen from a root
# that is its file system.
mkfs.fat -F 32 "/dev/${rooted}1" >/dev/null
mkdir -p /mnt/r
mount -t vfat "/dev/${rooted}1" /mnt/r
for d in bin sbin lib lib64 usr etc dev proc sys run tmp media vm; do
  mkdir -p "/mnt/r/$d"
  mount --bind "/$d" "/mnt/r/$d"
done
rooted_listing=$(chroot /mnt/r tarnwick-cli list --lang en)
echo "$rooted_listing"
check "stick holding the root not listed" [ -z "$(letter_of "$rooted_listing" "/dev/${rooted}1")" ]
check "other sticks still listed beside the root's" [ -n "$(letter_of "$rooted_listing" "/dev/${stick}1")" ]
for d in vm media tmp run sys proc dev etc usr lib64 lib sbin bin; do umount "/mnt/r/$d"; done
umount /mnt/r
check "the root's stick listed once it holds no root" [ -n "$(letter_of "$(cli list)" "/dev/${rooted}1")" ]
