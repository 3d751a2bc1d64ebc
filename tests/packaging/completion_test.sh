#!/usr/bin/env bash
# The shell completion of tarnwick-cli, through bash-completion as an
# interactive shell loads it. The commands and options come from the
# program's --help (the built program's own), the letters after --key from
# its "list", which a stand-in answers with two keys and a CD/DVD drive; an
# option only the stand-in's --help names is completed too.
#   completion_test.sh TARNWICK_CLI COMPLETION_FILE
set -uo pipefail
cli=$(realpath "$1")
completion=$(realpath "$2")
[ -f /usr/share/bash-completion/bash_completion ] || { echo "skipped: bash-completion is missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$work/tarnwick-cli
cat >"$program" <<STANDIN
#!/bin/sh
case \$1 in
list) printf 'F:\tUSB key\t7680 MB\tKEY\t/dev/simb1\nG:\tUSB key\t15000 MB\t\t/dev/simc1\nE:\tCD/DVD\t-\tDISC\t/dev/simr0\n' ;;
--help) "$cli" "\$@"; echo "       tarnwick-cli create ... [--extra-option]" ;;
esac
STANDIN
chmod 755 "$program"

# Prints what completing the line's last word offers, sorted, one a line.
complete_line() { # line
  bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_LINE=$2
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [ "${COMP_LINE: -1}" = " " ] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _tarnwick_cli
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$1"
}

failed=0
while IFS='|' read -r line expected; do
  seen=$(complete_line "$line" | tr '\n' ' ' | sed 's/ $//')
  if [ "$seen" != "$expected" ]; then
    echo "FAIL \"$line\": offered \"$seen\", expected \"$expected\""
    failed=1
  else
    echo "ok   \"$line\" -> $seen"
  fi
done <<CASES
$cli |--help --version add create licence list
$cli l|licence list
$cli create --|--accept-licence --help --key --lang --large-key --progress=plain --source --verify --version --yes
$cli create --ye|--yes
$cli create --lang |en ja
$program create --key |F: G:
$program create --key G|G:
$program add --ext|--extra-option
CASES
exit $failed
