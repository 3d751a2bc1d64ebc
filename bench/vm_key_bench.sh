#!/usr/bin/env bash
# A key made at scale with the kernel's vfat, in the virtual machine of
# tests/vm: an image of 6,000 files (made here, about 110 MB) made into a
# key on a 600 MiB USB stick by `create` and `create --verify`, against
# mkfs.fat, mount, cp -r and umount of the same tree to the same stick, and
# a read-back by cat after the caches are dropped. Prints the times and the
# two ratios (create / cp -r, verify / read-back) from the guest's lines;
# the whole serial console is in build/vm/logs/bench.log.
#
#   bench/vm_key_bench.sh [BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
"$root/tests/vm/run.sh" "$build" bench
status=$?
grep -h "TARNWICK-VM BENCH" "$root/build/vm/logs/bench.log" | sed 's/^+ *[0-9.]* TARNWICK-VM BENCH /bench: /'
exit $status
