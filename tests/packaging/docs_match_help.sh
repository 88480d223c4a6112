#!/bin/bash
# Checks that the manual pages and the bash completion describe exactly the
# commands and options the programs' own --help shows, so that neither can be
# forgotten when a command or option is added:
#
# - every command of 'cidrova-cli --help' has a subsection of COMMANDS in
#   cidrova-cli(1), and no subsection names a command that does not exist;
# - every option of 'cidrova-cli COMMAND --help' (its usage lines and the
#   option lines of its text) has a .TP entry in that subsection, every
#   option of 'cidrova-cli --help' an entry somewhere in the page, and every
#   option of 'cidrova --help' an entry under OPTIONS in cidrova(1);
# - every --format value, every language code and every command appears in
#   the page, and the completion offers exactly the commands, each command's
#   options (besides --lang and --help), the --format values of each command,
#   the language codes, and file names exactly where a usage line says FILE
#   or SOURCE (a source of the set commands may be a file).
#
# usage: docs_match_help.sh CLI WINDOW MANUAL_DIR COMPLETION LANG_DIR
# Prints every mismatch and exits 1 when there is one.
set -eu
cli=$1 window=$2 manual_dir=$3 completion=$4 lang_dir=$5
cli_page=$manual_dir/cidrova-cli.1
window_page=$manual_dir/cidrova.1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/complete.sh"

problems=0
problem() {
    echo "MISMATCH: $*"
    problems=$((problems + 1))
}

# --- Reading the help texts -------------------------------------------------

# The commands: the first word of each line indented by exactly two spaces in
# a block whose heading ends in "Commands:" (the block ends at the next line
# that is not indented).
help_commands() {
    awk '/^[^ \t]/ && /[Cc]ommands:$/ { block = 1; next }
         block && /^[^ ]/ { block = 0 }
         block && /^  [a-z]/ { print $1 }'
}

# The options of a help text: those on its usage lines (the "Usage:" line and
# the indented lines that continue it) and those that start an indented line.
help_options() {
    awk '/^Usage:/ { usage = 1; print; next }
         usage && /^[ \t]/ { print; next }
         { usage = 0 }
         /^[ \t]+-/ { print $1, $2 }' |
        grep -oE -- '(^|[^a-z-])--?[a-z][a-z0-9-]*' | grep -oE -- '--?[a-z][a-z0-9-]*' | sort -u
}

# Every option named anywhere in a help text.
all_options() { grep -oE -- '--[a-z][a-z0-9-]*' | sort -u; }

# The values of --format: "--format a|b|c" on a usage line, or else the
# sentence "FORMAT is a (the default), b, c or d." of the main help.
format_values() {
    local help=$1 main_help=$2 values
    values=$(grep -oE -- '--format[ =][a-z]+(\|[a-z]+)+' <<<"$help" | head -n 1 | sed 's/^--format.//' | tr '|' '\n')
    if [[ -z $values ]]; then
        values=$(tr '\n' ' ' <<<"$main_help" | grep -oE 'FORMAT is [^.]*' | head -n 1 |
            sed -e 's/^FORMAT is //' -e 's/([^)]*)//g' -e 's/,/ /g' -e 's/ or / /g' | tr -s ' ' '\n' | grep .)
    fi
    sort -u <<<"$values"
}

# --- Reading the manual pages -------------------------------------------------

# The .TP entries of a page, one a line: "SECTION|SUBSECTION|tag words", with
# roff escapes and font changes removed from the tag.
page_entries() {
    awk 'function plain(s) {
             gsub(/\\-/, "-", s); gsub(/\\f[BIRP]/, "", s); gsub(/\\f\(../, "", s)
             gsub(/\\&/, "", s); gsub(/"/, "", s); gsub(/,/, " ", s)
             return s
         }
         /^\.SH / { section = plain(substr($0, 5)); sub(/^ +/, "", section); sub(/ +$/, "", section); sub_name = ""; next }
         /^\.SS / { s = plain(substr($0, 5)); split(s, w, " "); sub_name = w[1]; next }
         /^\.TP/ { tag = 1; next }
         tag { tag = 0; line = plain($0); sub(/^\.[A-Z]+ /, "", line); print section "|" sub_name "|" line }' "$1"
}

# The subsections of a section.
page_subsections() {
    awk -v want="$2" '/^\.SH / { s = substr($0, 5); gsub(/"/, "", s); inside = (s == want); next }
                      inside && /^\.SS / { s = substr($0, 5); gsub(/"/, "", s); split(s, w, " "); print w[1] }' "$1"
}

# has_entry ENTRIES SECTION SUBSECTION WORD: whether a .TP tag in that
# section (and subsection; "*" for any) has WORD as one of its words.
has_entry() {
    awk -F'|' -v section="$2" -v sub_name="$3" -v word="$4" '
        (section == "*" || $1 == section) && (sub_name == "*" || $2 == sub_name) {
            n = split($3, w, /[ \t]+/)
            for (i = 1; i <= n; i++) if (w[i] == word) found = 1
        }
        END { exit !found }' <<<"$1"
}

# The text of a section of a page, roff escapes removed.
page_section_text() {
    awk -v want="$2" '/^\.SH / { s = substr($0, 5); gsub(/"/, "", s); inside = (s == want); next }
                      inside' "$1" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\&//g'
}

# --- cidrova-cli -------------------------------------------------------------

main_help=$("$cli" --help)
mapfile -t commands < <(help_commands <<<"$main_help")
if ((${#commands[@]} < 5)); then
    problem "found only ${#commands[@]} commands (${commands[*]}) in 'cidrova-cli --help'; has its layout changed?"
fi

cli_entries=$(page_entries "$cli_page")
mapfile -t page_commands < <(page_subsections "$cli_page" COMMANDS)

for c in "${page_commands[@]}"; do
    printf '%s\n' "${commands[@]}" | grep -qxF -- "$c" ||
        problem "cidrova-cli(1) describes a command '$c' that 'cidrova-cli --help' does not list"
done

source "$completion"
offered=$(complete_line "cidrova-cli ")
expected=$(printf '%s\n' "${commands[@]}" | LC_ALL=C sort)
[[ $offered == "$expected" ]] ||
    problem "completion of 'cidrova-cli ' offers [$(echo $offered)], the help lists [$(echo $expected)]"

global_options=$(help_options <<<"$main_help")
offered=$(complete_line "cidrova-cli --")
for o in $global_options; do
    [[ $o == --* ]] || continue
    grep -qxF -- "$o" <<<"$offered" || problem "completion of 'cidrova-cli --' does not offer $o"
done
for o in $(all_options <<<"$main_help"); do
    has_entry "$cli_entries" "*" "*" "$o" || problem "cidrova-cli(1) has no entry for $o of 'cidrova-cli --help'"
done
for o in $global_options; do
    has_entry "$cli_entries" OPTIONS "" "$o" || problem "cidrova-cli(1) has no entry for $o under OPTIONS"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/networks-in-a-file.txt"

for c in "${commands[@]}"; do
    if ! command_help=$("$cli" "$c" --help); then
        problem "'cidrova-cli $c --help' fails"
        continue
    fi
    printf '%s\n' "${page_commands[@]}" | grep -qxF -- "$c" ||
        problem "cidrova-cli(1) has no subsection '.SS $c' under COMMANDS"
    options=$(help_options <<<"$command_help" | grep -vxE -- '-h|--help' || true)
    offered=$(complete_line "cidrova-cli $c --")
    for o in $options; do
        has_entry "$cli_entries" COMMANDS "$c" "$o" ||
            problem "cidrova-cli(1) has no entry for $o in the subsection of $c"
        grep -qxF -- "$o" <<<"$offered" || problem "completion of 'cidrova-cli $c --' does not offer $o"
    done
    for o in $offered; do
        grep -qxF -- "$o" <<<"$options"$'\n'"$global_options" ||
            problem "completion of 'cidrova-cli $c --' offers $o, which the help does not name"
    done

    if grep -qxF -- --format <<<"$options"; then
        values=$(format_values "$command_help" "$main_help")
        if [[ -z $values ]]; then
            problem "cannot find the values of --format in the help of $c"
        else
            offered=$(complete_line "cidrova-cli $c --format ")
            [[ $offered == "$(LC_ALL=C sort <<<"$values")" ]] ||
                problem "completion of 'cidrova-cli $c --format ' offers [$(echo $offered)], the help gives [$(echo $values)]"
            for v in $values; do
                has_entry "$cli_entries" "OUTPUT FORMATS" "" "$v" ||
                    problem "cidrova-cli(1) has no entry for the format $v under OUTPUT FORMATS"
            done
        fi
    fi

    # File names where the usage line takes FILE or SOURCE, nothing where it
    # does not.
    offered=$(cd "$scratch" && complete_line "cidrova-cli $c networks-in")
    if grep -E '^Usage:' <<<"$command_help" | grep -qwE 'FILE|SOURCE'; then
        [[ $offered == networks-in-a-file.txt ]] ||
            problem "completion of 'cidrova-cli $c networks-in' does not offer the file (offers [$offered])"
    else
        [[ -z $offered ]] || problem "completion of 'cidrova-cli $c ...' offers [$offered] where $c takes no file"
    fi
done

languages=$(cd "$lang_dir" && ls -- *.lang | sed 's/\.lang$//' | LC_ALL=C sort)
offered=$(complete_line "cidrova-cli --lang ")
[[ $offered == "$languages" ]] ||
    problem "completion of 'cidrova-cli --lang ' offers [$(echo $offered)], the language tables are [$(echo $languages)]"
language_text=$(page_section_text "$cli_page" LANGUAGES)
for code in $languages; do
    grep -qE -- "^\.BR? $code( |\$)" <<<"$language_text" ||
        problem "cidrova-cli(1) does not list the language code $code in bold under LANGUAGES"
done

# --- cidrova -------------------------------------------------------------------

window_help=$("$window" --help)
window_entries=$(page_entries "$window_page")
for o in $(help_options <<<"$window_help"); do
    has_entry "$window_entries" OPTIONS "" "$o" || problem "cidrova(1) has no entry for $o under OPTIONS"
done

if ((problems > 0)); then
    echo "$problems mismatches between --help and the manual pages or the completion"
    exit 1
fi
echo "manual pages and completion match --help: ${#commands[@]} commands"
