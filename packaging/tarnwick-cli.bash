# bash completion for tarnwick-cli. The commands and options are read from
# the program's own --help, so that a new option is completed as soon as the
# program takes it; --key completes the letters that "list" gives.

# The words of --help that match the extended regular expression $2.
_tarnwick_cli_help_words() {
  "$1" --help --lang en 2>/dev/null | grep -oE -e "$2" | sort -u
}

_tarnwick_cli() {
  local cur prev words cword program=${COMP_WORDS[0]}
  # Letters ("F:") and "--progress=plain" stay one word each.
  _get_comp_words_by_ref -n := cur prev words cword

  case $prev in
  --key)
    COMPREPLY=($(compgen -W "$("$program" list --lang en 2>/dev/null |
      awk -F'\t' '$2 == "USB key" { print $1 }')" -- "$cur"))
    __ltrim_colon_completions "$cur"
    return
    ;;
  --source)
    _filedir
    return
    ;;
  --lang)
    COMPREPLY=($(compgen -W "$(_tarnwick_cli_help_words "$program" '--lang [a-z]+(\|[a-z]+)*' |
      sed 's/^--lang //' | tr '|' '\n')" -- "$cur"))
    return
    ;;
  esac

  if [ "$cword" -eq 1 ]; then
    # Commands, and the options that stand in their place, from the usage
    # lines ("usage: tarnwick-cli create ...", "  tarnwick-cli --help |
    # --version").
    COMPREPLY=($(compgen -W "$(_tarnwick_cli_help_words "$program" '(: | )tarnwick-cli -{0,2}[a-z]+( \| --[a-z]+)*' |
      tr ' ' '\n' | grep -E '^-{0,2}[a-z]+$')" -- "$cur"))
  else
    COMPREPLY=($(compgen -W "$(_tarnwick_cli_help_words "$program" '--[a-z][a-z-]*(=[a-z]+)?')" -- "$cur"))
  fi
  __ltrim_colon_completions "$cur"
}
complete -F _tarnwick_cli tarnwick-cli
