# The guest's checks: each prints one marker line on the serial console,
# which the host reads. A scenario counts its failures in `failures`.
failures=0

uptime_s() { cut -d' ' -f1 /proc/uptime; }
mark() { echo "TARNWICK-VM MARK [$(uptime_s) s] $*"; }
ok() { echo "TARNWICK-VM CHECK ok $1"; }
fail() {
  echo "TARNWICK-VM CHECK FAIL $1: $2"
  failures=$((failures + 1))
}
# check NAME COMMAND...: ok when the command succeeds. The host expects an
# "ok" of every `check "NAME"` written in a scenario; check_as is the same
# for the helpers here, whose names the host knows otherwise.
check_as() { check "$@"; }
check() {
  local name=$1
  shift
  if "$@"; then ok "$name"; else fail "$name" "'$*' failed"; fi
}

# The whole disk whose size (512-byte sectors) and model are these; empty
# when there is none. Model "" matches any.
disk_of() { # sectors [model]
  local d
  for d in /sys/block/sd*; do
    [ -e "$d" ] || continue
    [ "$(cat "$d/size")" = "$1" ] || continue
    if [ -n "${2:-}" ] && [ "$(cat "$d/device/model" | sed 's/ *$//')" != "$2" ]; then continue; fi
    echo "${d##*/}"
    return
  done
}

cli() { tarnwick-cli "$@" --lang en; }

# The letter `list` gives the partition NODE, empty when not listed.
letter_of() { # listing node
  printf '%s\n' "$1" | awk -F'\t' -v node="$2" '$2 == "USB key" && $NF == node { print $1; exit }'
}

# Nothing of the program's is mounted any more: no mount of the disk's
# partitions, none under a run directory of ours.
nothing_mounted() { # disk
  ! grep -qE "^/dev/${1}[0-9]* |/tarnwick" /proc/mounts
}

# The kernel keeps at most 2 MB unwritten for any disk: a copy to a slow
# stick then goes at the stick's speed instead of filling the cache first,
# and the pull comes while the copy is still running.
little_unwritten() { echo 2097152 >/proc/sys/vm/dirty_bytes; }

# Starts a create or add in the background, its standard error (the
# progress, one line per step and per 10 percent) to /tmp/progress and its
# output to /tmp/out; `run_pid` is the program's. `run_ended` waits for it
# and sets `run_rc`.
run_in_background() { # arguments...
  : >/tmp/progress
  : >/tmp/out
  tarnwick-cli "$@" --lang en --progress=plain </dev/null >/tmp/out 2>/tmp/progress &
  run_pid=$!
}
run_ended() {
  wait "$run_pid"
  run_rc=$?
}
# Waits until the copy has shown a percent from 1 to 99 (a script's copy is
# measured, so its lines show any percent, not tens), at most 120 s; 1 when
# the run ended first.
copy_under_way() {
  local i=0
  while [ $i -lt 1200 ]; do
    grep -qE ' [1-9][0-9]?%  ' /tmp/progress && return 0
    kill -0 "$run_pid" 2>/dev/null || return 1
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
# fsck.fat -n finds nothing to mend; what it says is shown only when it does.
fat_clean() { # partition
  fsck.fat -n "$1" >/tmp/fsck.out 2>&1 || { cat /tmp/fsck.out; return 1; }
}
# Once the copy of the run in the background is under way, has the host
# pull device ID out (through qemu's monitor) and waits for the run's end,
# which sets `run_rc`; 1 when the copy never got under way.
pull_during_copy() { # device-id
  local pulled
  copy_under_way || return 1
  pulled=$(uptime_s)
  echo "TARNWICK-VM PULL $1"
  run_ended
  cat /tmp/progress /tmp/out
  mark "the run ended with $run_rc $(seconds_between "$pulled" "$(uptime_s)") s after the pull was asked"
}
# The run in the background ended as a pulled key must: -1, message 177,
# the key not made.
ended_as_pulled() { # letter
  [ "$run_rc" -eq 255 ] && grep -q "Unexpected interruption occurred during copy operation" /tmp/progress &&
    grep -q "^$1 not made" /tmp/out
}
# Seconds between two readings of uptime_s, to the hundredth.
seconds_between() { echo "$1 $2" | awk '{ printf "%.2f", $2 - $1 }'; }

# A create or add that must make the key: run in the foreground, timed,
# then its exit code, the mounts and the key's FAT checked; what it printed
# is in /tmp/run.log. The host expects
# "LABEL exits 0", "LABEL leaves nothing mounted" and "LABEL leaves a clean
# FAT" of each `key_run "LABEL"` of a scenario.
key_run() { # label disk arguments...
  local label=$1 disk=$2 started rc
  shift 2
  started=$(uptime_s)
  { tarnwick-cli "$@" --lang en --progress=plain </dev/null; echo $? >/tmp/rc; } 2>&1 | tee /tmp/run.log
  rc=$(cat /tmp/rc)
  mark "$label ended with $rc after $(seconds_between "$started" "$(uptime_s)") s"
  check_as "$label exits 0" [ "$rc" -eq 0 ]
  check_as "$label leaves nothing mounted" nothing_mounted "$disk"
  check_as "$label leaves a clean FAT" fat_clean "/dev/${disk}1"
}
