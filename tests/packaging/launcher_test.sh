#!/usr/bin/env bash
# The menu entry's launcher, as far as a machine without a desktop session
# shows it: the program it starts is a stand-in that records who ran it, with
# which arguments and environment; pkexec and xhost are stand-ins that record
# their command lines, and then the real pkexec, which finds no polkit
# authority or agent here. Runs as a user (nobody when started as root).
#   launcher_test.sh LAUNCHER PROGRAM_PATH_FROM_BIN
set -uo pipefail
launcher=$(realpath "$1")
to_program=$2

user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: setpriv is missing"; exit 77; }
  user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/tree/bin" "$work/tools" "$work/fakes"
cp "$launcher" "$work/tree/bin/tarnwick"
chmod 755 "$work/tree/bin/tarnwick"
program=$work/tree/bin/$to_program
mkdir -p "$(dirname "$program")"
program=$(realpath -m "$program")
record=$work/record
# The program: records its user, arguments and what the launcher told it,
# and ends as the wizard does after a Cancel on a later page.
cat >"$program" <<PROGRAM
#!/bin/sh
echo "program uid=\$(id -u) args=\$* rights=\${TARNWICK_RIGHTS:-} display=\${DISPLAY:-}" >>"$record"
exit 255
PROGRAM
# pkexec: records its command line, then does as told: run the command (the
# password given), or end with the status pkexec gives.
cat >"$work/fakes/pkexec" <<PKEXEC
#!/bin/sh
echo "pkexec \$* display=\${DISPLAY:-}" >>"$record"
[ -n "\${PKEXEC_WAITS:-}" ] && exec sleep 30
[ -n "\${PKEXEC_ENDS:-}" ] && exit "\$PKEXEC_ENDS"
exec "\$@"
PKEXEC
cat >"$work/fakes/xhost" <<XHOST
#!/bin/sh
[ \$# -eq 0 ] && { echo "access control enabled"; [ -n "\${XHOST_HAS_ROOT:-}" ] && echo "SI:localuser:root"; exit 0; }
echo "xhost \$*" >>"$record"
XHOST
# The tools the launcher uses, without the system's pkexec.
for tool in sh dirname readlink id grep cat sleep; do ln -s "$(command -v "$tool")" "$work/tools/$tool"; done
chmod 755 "$work/fakes"/* "$program"
chmod -R a+rX "$work"
touch "$record"
chmod 666 "$record"

failed=0
check() { # what, expected status, expected record, status, [as root]
  local what=$1 expected_status=$2 expected=$3 status=$4
  local seen
  seen=$(cat "$record")
  if [ "$status" != "$expected_status" ] || [ "$seen" != "$expected" ]; then
    echo "FAIL $what: status $status (expected $expected_status); recorded:"
    echo "$seen"
    echo "expected:"
    echo "$expected"
    failed=1
  else
    echo "ok   $what"
  fi
  : >"$record"
}
run_as_user() { # environment..., -- arguments
  local env_args=()
  while [ "$1" != "--" ]; do env_args+=("$1"); shift; done
  shift
  "${user[@]}" env -i "${env_args[@]}" "$work/tree/bin/tarnwick" "$@"
}
uid=$("${user[@]}" id -u)
fake_path=PATH=$work/fakes:$work/tools
tools_path=PATH=$work/tools

if [ "$(id -u)" -eq 0 ]; then
  env -i "$fake_path" DISPLAY=:7 "$work/tree/bin/tarnwick" --a b
  check "as root: the program itself" 255 "program uid=0 args=--a b rights= display=:7" $?
fi

run_as_user "$fake_path" DISPLAY=:7 -- --a b
check "as a user: through pkexec, root let onto the display for the run" 255 "xhost +SI:localuser:root
pkexec $program --a b display=:7
program uid=$uid args=--a b rights= display=:7
xhost -SI:localuser:root" $?

run_as_user "$fake_path" DISPLAY=:7 XHOST_HAS_ROOT=1 -- --a
check "a grant that was there stays" 255 "pkexec $program --a display=:7
program uid=$uid args=--a rights= display=:7" $?

run_as_user "$fake_path" -- --a
check "without a display, no grant" 255 "pkexec $program --a display=
program uid=$uid args=--a rights= display=" $?

run_as_user "$fake_path" DISPLAY=:7 PKEXEC_ENDS=126 --
check "password dialog dismissed: nothing more" 126 "xhost +SI:localuser:root
pkexec $program display=:7
xhost -SI:localuser:root" $?

run_as_user "$fake_path" DISPLAY=:7 PKEXEC_ENDS=127 --
check "rights not granted: the program says what to do, and its status is the run's" 255 "xhost +SI:localuser:root
pkexec $program display=:7
xhost -SI:localuser:root
program uid=$uid args= rights=not-granted display=:7" $?

# Ended by a signal while pkexec asks or runs: the grant is taken back at
# once, not left on the user's X server. Job control gives the launcher the
# signals' own dispositions, as a terminal or a desktop starts it (a script's
# background job would ignore INT).
set -m
for signal in TERM INT HUP; do
  # Started as a command of its own, so that the job's process is the
  # launcher itself.
  "${user[@]}" env -i "$fake_path" DISPLAY=:7 PKEXEC_WAITS=1 "$work/tree/bin/tarnwick" --a &
  launcher=$!
  for _ in $(seq 100); do grep -q '^pkexec' "$record" && break; sleep 0.05; done
  kill -"$signal" "$launcher"
  wait "$launcher"
  status=$?
  case $signal in TERM) expected=143 ;; INT) expected=130 ;; HUP) expected=129 ;; esac
  check "ended by $signal while pkexec runs: the grant taken back" "$expected" "xhost +SI:localuser:root
pkexec $program --a display=:7
xhost -SI:localuser:root" "$status"
done
set +m

run_as_user "$tools_path" DISPLAY=:7 --
check "no pkexec: the program says what to do" 255 "program uid=$uid args= rights=no-pkexec display=:7" $?

if [ -x /usr/bin/pkexec ]; then
  # The real pkexec, without a polkit authority or agent that could ask for
  # the password: it does not run the program.
  ln -s /usr/bin/pkexec "$work/tools/pkexec"
  errors=$(run_as_user "$tools_path" -- 2>&1 >/dev/null)
  check "the system's pkexec without an agent" 255 "program uid=$uid args= rights=not-granted display=" $?
  rm "$work/tools/pkexec"
  [ -n "$errors" ] || { echo "FAIL pkexec said nothing on standard error"; failed=1; }
fi
exit $failed
