# The CD/DVD branch on a real optical drive: the host gives a SATA CD-ROM
# drive whose disc holds a product with a creation script, and two sticks:
# the second (610 MiB, device "second-dev") is pulled out while the script
# copies to it, then the key is made on the first (600 MiB).
stick=$(disk_of 1228800)
little_unwritten
second=$(disk_of 1249280)
mkdir -p /mnt/cdrom
check "disc mounted" mount -t iso9660 -o ro /dev/sr0 /mnt/cdrom
listing=$(cli list)
echo "$listing"
drive=$(printf '%s\n' "$listing" | awk -F'\t' '$2 == "CD/DVD" && $NF == "/dev/sr0" { print $1; exit }')
letter=$(letter_of "$listing" "/dev/${stick}1")
second_letter=$(letter_of "$listing" "/dev/${second}1")
check "CD/DVD drive listed" [ -n "$drive" ]
check "sticks listed" [ -n "$letter" -a -n "$second_letter" ]

# The pull first, while the disc is read from the drive and not yet from
# the page cache: the script's copy then lasts seconds.
run_in_background create --source "$drive" --key "$second_letter" --accept-licence --yes
check "script copy under way, stick pulled" pull_during_copy second-dev
check "the run ends with -1, message 177, key not made" ended_as_pulled "$second_letter"
check "nothing mounted after the pull" nothing_mounted "$second"
check "no script left running" sh -c '! ps | grep -v grep | grep -q create.sh'
# The letters are given anew by each scan: the pulled stick's went.
after=$(cli list)
echo "$after"
check "list no longer shows the pulled stick" sh -c "! printf '%s\n' \"\$1\" | grep -q '/dev/${second}1'" - "$after"
drive=$(printf '%s\n' "$after" | awk -F'\t' '$2 == "CD/DVD" && $NF == "/dev/sr0" { print $1; exit }')
letter=$(letter_of "$after" "/dev/${stick}1")
check "list still shows the drive and the other stick" [ -n "$drive" -a -n "$letter" ]

key_run "create from the CD/DVD" "$stick" create --source "$drive" --key "$letter" --accept-licence --yes
check "the script's copy reported complete" grep -q "Copy operation from CD/DVD to USB Key completed successfully" /tmp/run.log
mkdir -p /mnt/key
mount -t vfat -o ro "/dev/${stick}1" /mnt/key
check "the disc's files on the key" diff -r /mnt/cdrom /mnt/key/disc
umount /mnt/key

