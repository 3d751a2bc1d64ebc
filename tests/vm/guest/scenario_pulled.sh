# The stick pulled out mid-copy: the host removes device "stick-dev" through
# qemu's monitor when the guest asks, while the copy runs.
stick=$(disk_of 1228800)
little_unwritten
letter=$(letter_of "$(cli list)" "/dev/${stick}1")
check "stick listed" [ -n "$letter" ]

run_in_background create --source /media/big.iso --key "$letter" --accept-licence --yes
check "copy under way, stick pulled" pull_during_copy stick-dev
check "the run ends with -1, message 177, key not made" ended_as_pulled "$letter"
check "the stick is gone" [ ! -e "/sys/block/$stick" ]
check "nothing mounted after the pull" nothing_mounted "$stick"
after=$(cli list)
list_rc=$?
echo "$after"
check "list works after the pull" [ "$list_rc" -eq 0 ]
check "list no longer shows the stick" sh -c "! printf '%s\n' \"\$1\" | grep -q '/dev/${stick}1'" - "$after"
