#!/usr/bin/env bash
# Checks what mediainfo prints for the test media images.
# Usage: mediainfo_test.sh MEDIAINFO FIXTURES [RUNNER]
# RUNNER (wine-run.sh for the Windows build) runs the program; paths are then
# given through drive Z:, and the runner hands both output streams back as one.
set -uo pipefail
tool=$1 fixtures=$2 runner=${3:-}
win() { if [ -n "$runner" ]; then echo "Z:$1"; else echo "$1"; fi; }
run() { # args... -> stdout in $out, stderr in $err, status in $status
  local e
  e=$(mktemp)
  if [ -n "$runner" ]; then
    out=$("$runner" "$tool" "$@" 2>"$e")
  else
    out=$("$tool" "$@" 2>"$e")
  fi
  status=$?
  out=$(printf '%s' "$out" | tr -d '\r')
  err=$(tr -d '\r' <"$e")
  rm -f "$e"
}
failed=0
check() { # description, expected, actual
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3")
    failed=1
  fi
}

# The language is English wherever the system does not say otherwise.
export LC_ALL=C LANG=C LC_MESSAGES=

run "$(win "$fixtures/media_def.iso")"
check "exit status of a supported image" 0 "$status"
check "values and commands of a supported image" "name=Image Product
version=7.1
architecture=x86_64
title=Image Product 7.1 x86_64
creation=
readme_file=\\readme.txt
log_file=
product_id=tarnwick-media-image-test
size_MB=2048
display_size=2 GB
multiboot_support=true
multiboot_directory=img7
multiboot_config_filename=img7.cfg
timeout_value=50
volume_label=IMAGE7
copy destination=syslinux.cfg source=boot/a.cfg
move destination=b source=a
delete target=boot/old
execute type=linux" "$out"

# A failure is one line on standard error and nothing else. Through the
# runner only the total can be seen.
one_error_line() { # description
  if [ -n "$runner" ]; then
    check "$1: one line in all" 1 "$(printf '%s\n%s\n' "$out" "$err" | grep -c .)"
  else
    check "$1: one line on standard error" 1 "$(printf '%s\n' "$err" | grep -c .)"
    check "$1: nothing on standard output" "" "$out"
  fi
}

run "$(win "$fixtures/media_plain.iso")"
check "exit status of an image without a definition" 1 "$status"
one_error_line "image without a definition"

run "$(win "$fixtures/no-such-image.iso")"
check "exit status of a missing image" 1 "$status"
one_error_line "missing image"

exit $failed
