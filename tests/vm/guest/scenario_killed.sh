# The program killed outright mid-copy: the next run cleans up what it left
# (its mount of the key) and makes the key.
stick=$(disk_of 1228800)
letter=$(letter_of "$(cli list)" "/dev/${stick}1")
check "stick listed" [ -n "$letter" ]

run_in_background create --source /media/big.iso --key "$letter" --accept-licence --yes
check "copy under way" copy_under_way
kill -9 "$run_pid"
run_ended
cat /tmp/progress
mark "killed with SIGKILL; mounts left: $(grep -c "^/dev/${stick}" /proc/mounts)"
check "the kill left the key mounted" grep -q "^/dev/${stick}1 " /proc/mounts

key_run "the next create --verify" "$stick" create --source /media/demo.iso --key "$letter" --accept-licence --yes --verify
