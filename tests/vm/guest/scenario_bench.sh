# The benchmark at scale (run by hand: bench/vm_key_bench.sh): an image of
# 6,000 files made into a key on a 600 MiB stick with create, then create
# --verify, against the same tree copied by mkfs.fat, mount, cp -r and
# umount to the same stick, and read back by cat after the caches are
# dropped. Each step starts with the caches dropped.
stick=$(disk_of 1228800)
letter=$(letter_of "$(cli list)" "/dev/${stick}1")
check "stick listed" [ -n "$letter" ]
drop() { sync && echo 3 >/proc/sys/vm/drop_caches; }
timed() { # seconds of a command, to the hundredth; the command's output to /tmp/timed.out
  local started ended
  started=$(uptime_s)
  "$@" >/tmp/timed.out 2>&1 || { cat /tmp/timed.out; return 1; }
  ended=$(uptime_s)
  seconds_between "$started" "$ended"
}

drop
create_s=$(timed tarnwick-cli create --source /media/bench.iso --key "$letter" --accept-licence --yes --lang en --progress=plain)
check "create exits 0" [ -n "$create_s" ]
drop
verify_total_s=$(timed tarnwick-cli create --source /media/bench.iso --key "$letter" --accept-licence --yes --verify --lang en --progress=plain)
check "create --verify exits 0" [ -n "$verify_total_s" ]
verified=$(grep -o 'Verified [0-9]* files, [0-9.]* MB in [0-9.]* s' /tmp/timed.out)
verify_s=$(echo "$verified" | awk '{ print $(NF-1) }')
check "verify reported its time" [ -n "$verify_s" ]
check "fsck.fat -n clean after create --verify" fat_clean "/dev/${stick}1"

mkdir -p /mnt/src /mnt/key
mount -t iso9660 -o ro,loop /media/bench.iso /mnt/src
copy() {
  mkfs.fat -F 32 "/dev/${stick}1" >/dev/null && mount -t vfat "/dev/${stick}1" /mnt/key &&
    cp -r /mnt/src/. /mnt/key/ && umount /mnt/key
}
drop
cp_s=$(timed copy)
check "mkfs.fat, mount, cp -r, umount" [ -n "$cp_s" ]
read_back() { mount -t vfat -o ro "/dev/${stick}1" /mnt/key && find /mnt/key -type f -exec cat {} + >/dev/null && umount /mnt/key; }
drop
read_s=$(timed read_back)
check "read back by cat" [ -n "$read_s" ]
files=$(find /mnt/src -type f | wc -l)
megabytes=$(du -sm /mnt/src | cut -f1)
umount /mnt/src
echo "TARNWICK-VM BENCH $files files, $megabytes MB: create $create_s s, mkfs.fat+mount+cp -r+umount $cp_s s, ratio $(echo "$create_s $cp_s" | awk '{ printf "%.2f", $1 / $2 }')"
echo "TARNWICK-VM BENCH create --verify $verify_total_s s, of which verify $verify_s s ($verified); read back by cat $read_s s, ratio $(echo "$verify_s $read_s" | awk '{ printf "%.2f", $1 / $2 }')"
