#!/usr/bin/env bash
# Runs a command that must fail with exit code 1 and print exactly one line
# matching a pattern. (Under Wine both streams arrive merged, so the line is
# looked for in either.)
#   expect_failure_line.sh PATTERN COMMAND...
set -uo pipefail
pattern=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$@" >"$out" 2>"$err"
rc=$?
cat "$out" "$err"
lines=$(cat "$out" "$err" | grep -c .)
[ "$rc" -eq 1 ] || { echo "exit code $rc, expected 1"; exit 1; }
[ "$lines" -eq 1 ] || { echo "$lines lines of output, expected 1"; exit 1; }
grep -Eq "$pattern" "$err" "$out" || { echo "no line matches: $pattern"; exit 1; }
