# Sourced by the packaging tests: drives a bash completion function the way
# bash does when Tab is pressed at the end of a command line.

# complete_line LINE: the candidates that completion offers for LINE, with
# the cursor at its end, one a line, sorted. The completion for the line's
# first word must have been loaded (complete -F).
complete_line() {
    local line=$1
    # Words as readline splits them with the default COMP_WORDBREAKS: at
    # blanks, and "=" as a word of its own ("--format=c" is three words).
    local -a words
    read -r -a words <<<"${line//=/ = }"
    [[ $line == *" " || -z $line ]] && words+=("")
    local registration function
    registration=$(complete -p "${words[0]}" 2>/dev/null) || {
        echo "complete_line: no completion loaded for ${words[0]}" >&2
        return 1
    }
    function=$(sed -n 's/.*-F \([^ ]*\).*/\1/p' <<<"$registration")
    local saved_options=$-
    set +eu
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_TYPE=9
    COMP_KEY=9
    COMPREPLY=()
    "$function" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]:-}" 2>/dev/null
    [[ $saved_options == *e* ]] && set -e
    [[ $saved_options == *u* ]] && set -u
    ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}
