# bash completion for tarnwick-cli
#
# Commands and options are read from the program's own --help for the
# command typed so far, so they stay right as the program changes; after an
# option that takes a path, and where no command fits, files are completed.

# The section `1` ("Subcommands", "Options") of the help text on stdin: the
# first word of each entry, each name of an option ("-h,--help" gives two).
_tarnwick_cli_section() {
  awk -v section="$1:" '
    $0 == section { inside = 1; next }
    /^[^ ]/ || /^$/ { inside = 0 }
    inside && /^  [^ ]/ { n = split($1, names, ","); for (i = 1; i <= n; i++) print names[i] }
  '
}

_tarnwick_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local -a command=("${COMP_WORDS[0]}")
  local help subcommands i
  help=$("${command[@]}" --help 2>/dev/null)
  for ((i = 1; i < COMP_CWORD; i++)); do
    subcommands=$(_tarnwick_cli_section Subcommands <<<"$help")
    if grep -qxF -- "${COMP_WORDS[i]}" <<<"$subcommands"; then
      command+=("${COMP_WORDS[i]}")
      help=$("${command[@]}" --help 2>/dev/null)
    fi
  done

  # An option whose entry names an upper-case value (PATH, FILE) takes a path.
  if [[ $prev == -* ]] && grep -qE -- "(^|,)${prev}( |=)[A-Z]+" \
    < <(sed -n 's/^  \([^ ].*\)$/\1/p' <<<"$help"); then
    COMPREPLY=($(compgen -f -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_tarnwick_cli_section Options <<<"$help")" -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -W "$(_tarnwick_cli_section Subcommands <<<"$help")" -- "$cur"))
  [ ${#COMPREPLY[@]} -eq 0 ] && COMPREPLY=($(compgen -f -- "$cur"))
}

complete -o filenames -F _tarnwick_cli tarnwick-cli
