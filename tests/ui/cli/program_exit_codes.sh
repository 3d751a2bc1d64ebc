#!/usr/bin/env bash
# The program itself, as a shell or a pipeline runs it: its exit codes and
# its lines on the system's own streams, standard input never a terminal.
#   program_exit_codes.sh PROGRAM [EMULATOR...]
set -uo pipefail
program_file=$1
shift
program=("$@" "$program_file")
failed=0

check() { # what, expected exit code, pattern of the output, arguments...
  local what=$1 want=$2 pattern=$3
  shift 3
  local output rc
  output=$("${program[@]}" "$@" </dev/null 2>&1)
  rc=$?
  if [ "$rc" -ne "$want" ]; then
    echo "$what: exit code $rc, expected $want"
    failed=1
  fi
  if ! grep -Eq "$pattern" <<<"$output"; then
    echo "$what: no line matches $pattern in:"
    echo "$output"
    failed=1
  fi
}

check "no command" 2 "^tarnwick-cli: no command given"
check "unknown option" 2 "^usage: tarnwick-cli create" create --source a.iso --key E: --frobnicate
check "no terminal, no --yes" 2 "there is no terminal to ask on, so give --yes" \
  create --source a.iso --key E: --accept-licence
check "licence" 0 "TARNWICK END-USER LICENSE AGREEMENT" licence
exit $failed
