# A key made with the kernel's vfat and then given a second image: the host
# gives a 600 MiB stick on usb-storage and boots its image afterwards.
stick=$(disk_of 1228800)
listing=$(cli list)
echo "$listing"
letter=$(letter_of "$listing" "/dev/${stick}1")
check "stick listed" [ -n "$letter" ]

key_run "create --verify" "$stick" create --source /media/demo.iso --key "$letter" --accept-licence --yes --verify
key_run "add --verify" "$stick" add --source /media/tools.iso --key "$letter" --accept-licence --yes --verify

mkdir -p /mnt/key
mount -t vfat -o ro "/dev/${stick}1" /mnt/key
cat /mnt/key/syslinux.cfg
check "both images on the key" [ -d /mnt/key/demo1 -a -d /mnt/key/demo2 ]
umount /mnt/key
