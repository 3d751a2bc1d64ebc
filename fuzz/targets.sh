# Sourced by fuzz/run.sh and fuzz/merge_corpus.sh: which corpus each target
# reads, and the limits every run of a target has.

corpora=(iso parse_xml definition filesystem_commands authenticode syslinux_menu)

corpus_of() { # target
  case $1 in
  iso_open | iso_extract) echo iso ;;
  *) echo "$1" ;;
  esac
}

targets_of() { # corpus
  case $1 in
  iso) echo iso_open iso_extract ;;
  *) echo "$1" ;;
  esac
}

# The dictionary of words a corpus's inputs are made of, if any.
dictionary_of() { # corpus
  case $1 in
  iso | authenticode) ;;
  syslinux_menu) echo fuzz/syslinux.dict ;;
  *) echo fuzz/xml.dict ;;
  esac
}

# 2 GiB and 10 s per input, and inputs no longer than the corpus takes.
limits_of() { # corpus
  printf '%s\n' -rss_limit_mb=2048 -timeout=10
  if [ "$1" = iso ]; then
    echo -max_len=131072
  else
    echo -max_len=32768
  fi
}

# Where the folder for the files the targets write goes: memory where the
# system offers it, since every input is written as a file.
scratch_parent() {
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    echo /dev/shm
  else
    echo "${TMPDIR:-/tmp}"
  fi
}
