#!/bin/bash
# docs_match_help.sh passes on the real programs, pages and completion, and
# fails, naming the gap, for each way they can drift apart: each case below
# changes one thing (a program that grew a command or an option, a page or a
# completion that lost one) and expects the check to report it.
#
# usage: docs_match_help_test.sh CLI WINDOW MANUAL_DIR COMPLETION LANG_DIR
set -eu
cli=$1 window=$2 manual_dir=$3 completion=$4 lang_dir=$5
here=$(cd "$(dirname "$0")" && pwd)
check=$here/docs_match_help.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of everything the check reads, for one case to change.
fresh_copy() {
    rm -rf "$work/case"
    mkdir -p "$work/case/man"
    cp "$manual_dir/cidrova-cli.1" "$manual_dir/cidrova.1" "$work/case/man/"
    cp "$completion" "$work/case/completion"
    cat >"$work/case/cli" <<EOF
#!/bin/sh
exec "$cli" "\$@"
EOF
    cat >"$work/case/window" <<EOF
#!/bin/sh
exec "$window" "\$@"
EOF
    chmod +x "$work/case/cli" "$work/case/window"
}

# A program whose --help (or COMMAND --help) shows more than the real one.
fake_cli() {  # fake_cli HELP_FILTER [COMMAND COMMAND_HELP]
    cat >"$work/case/cli" <<EOF
#!/bin/bash
if [ "\$*" = "--help" ]; then "$cli" --help | $1; exit; fi
if [ -n "${2:-}" ] && [ "\$*" = "${2:-} --help" ]; then printf '%s\n' "${3:-}"; exit; fi
exec "$cli" "\$@"
EOF
}

mutate() {
    case $1 in
        none) ;;
        cli_new_command)
            fake_cli "sed 's/^Commands:\$/Commands:\\n  frob [FILE...] [--frob-level N]\\n        frobs networks/'" \
                frob "Usage: cidrova-cli frob [FILE...] [--frob-level N]" ;;
        cli_new_option)
            fake_cli "cat" split "$("$cli" split --help | sed 's/^Usage: .*/& [--every N]/')" ;;
        cli_new_format)
            fake_cli "cat" split "$("$cli" split --help | sed 's/html|json/html|json|yaml/')" ;;
        window_new_option)
            cat >"$work/case/window" <<EOF
#!/bin/sh
"$window" "\$@"; [ "\$1" = --help ] && echo "  --fullscreen  fill the screen"
EOF
            ;;
        page_loses_option)
            sed -i '/^\.B \\-\\-only\\-overlapping$/d' "$work/case/man/cidrova-cli.1" ;;
        page_option_in_wrong_command)
            sed -i 's/^\.BI \\-\\-subnets " N"$/.BI \\-\\-subnetz " N"/' "$work/case/man/cidrova-cli.1" ;;
        page_loses_command)
            sed -i 's/^\.SS vlsm$/.SS vlsm\\-planning/' "$work/case/man/cidrova-cli.1" ;;
        page_invents_command)
            sed -i 's/^\.SH OPTIONS$/.SS frob\nFrobs.\n&/' "$work/case/man/cidrova-cli.1" ;;
        page_loses_format)
            sed -i '/^\.SH OUTPUT FORMATS$/,/^\.SH/{s/^\.B html$/.B htm/}' "$work/case/man/cidrova-cli.1" ;;
        page_loses_language)
            sed -i 's/^\.BR vi ,$/.BR vii ,/' "$work/case/man/cidrova-cli.1" ;;
        window_page_loses_option)
            sed -i 's/^\.B \\-\\-version$/.B \\-\\-versions/' "$work/case/man/cidrova.1" ;;
        completion_loses_option)
            sed -i 's/calc) echo "--hosts --subnets --nibble --cloud --json"/calc) echo "--hosts --subnets --nibble --cloud"/' "$work/case/completion" ;;
        completion_invents_option)
            sed -i 's/calc) echo "--hosts --subnets --nibble --cloud --json"/calc) echo "--hosts --subnets --nibble --cloud --json --xml"/' "$work/case/completion" ;;
        completion_loses_command)
            sed -i 's/^\(_cidrova_cli_commands="[^"]*\) overlap/\1/' "$work/case/completion" ;;
        completion_loses_language)
            sed -i 's/ vi zh_cn/ zh_cn/' "$work/case/completion" ;;
        completion_loses_format)
            sed -i 's/^_cidrova_cli_formats="text csv html json"/_cidrova_cli_formats="text csv html"/' "$work/case/completion" ;;
        completion_files_everywhere)
            sed -i 's/summarise | summarize | overlap[^)]*) return 0 ;;/*) return 0 ;;/' "$work/case/completion" ;;
        completion_no_files)
            sed -i 's/summarise | summarize | overlap[^)]*) return 0 ;;/none) return 0 ;;/' "$work/case/completion" ;;
        completion_no_source_files)
            sed -i 's/ | exclude | intersect | free) return 0 ;;/) return 0 ;;/' "$work/case/completion" ;;
        *) echo "unknown mutation $1"; exit 2 ;;
    esac
}

# mutation | what the report must say ("" for a pass) | why
cases="
none|| the real programs, pages and completion agree
cli_new_command|no subsection '.SS frob'| a new command without a manual section
cli_new_command|completion of 'cidrova-cli ' offers| a new command the completion does not offer
cli_new_option|no entry for --every in the subsection of split| a new option without a manual entry
cli_new_option|'cidrova-cli split --' does not offer --every| a new option the completion does not offer
cli_new_format|'cidrova-cli split --format ' offers| a new format the completion does not offer
cli_new_format|format yaml under OUTPUT FORMATS| a new format the manual does not describe
window_new_option|cidrova(1) has no entry for --fullscreen| a new option of the window program
page_loses_option|no entry for --only-overlapping in the subsection of overlap| an option dropped from the page
page_option_in_wrong_command|no entry for --subnets in the subsection of calc| an option entry that names something else
page_loses_command|no subsection '.SS vlsm'| a command whose section is misnamed
page_invents_command|describes a command 'frob'| a section for a command that does not exist
page_loses_format|format html under OUTPUT FORMATS| a format the page does not describe
page_loses_language|language code vi| a language the page does not list
window_page_loses_option|cidrova(1) has no entry for --version| the window's --version not in its page
completion_loses_option|'cidrova-cli calc --' does not offer --json| an option the completion forgot
completion_invents_option|offers --xml, which the help does not name| an option that does not exist
completion_loses_command|completion of 'cidrova-cli ' offers| a command the completion forgot
completion_loses_language|completion of 'cidrova-cli --lang ' offers| a language the completion forgot
completion_loses_format|'cidrova-cli split --format ' offers| a format the completion forgot
completion_files_everywhere|offers [networks-in-a-file.txt] where calc takes no file| files offered where no file is read
completion_no_files|'cidrova-cli summarise networks-in' does not offer the file| no files where files are read
completion_no_source_files|'cidrova-cli exclude networks-in' does not offer the file| no files where a SOURCE is read
"

failures=0
while IFS='|' read -r mutation expected why; do
    [ -n "$mutation" ] || continue
    fresh_copy
    mutate "$mutation"
    status=0
    report=$("$check" "$work/case/cli" "$work/case/window" "$work/case/man" "$work/case/completion" "$lang_dir" 2>&1) ||
        status=$?
    if [ -z "$expected" ]; then
        if [ $status -ne 0 ]; then
            echo "FAIL ($why): the check failed:"; echo "$report"; failures=$((failures + 1))
        fi
    elif [ $status -eq 0 ] || ! grep -qF -- "$expected" <<<"$report"; then
        echo "FAIL ($why): expected a report with \"$expected\", got status $status:"; echo "$report"
        failures=$((failures + 1))
    fi
done <<<"$cases"

[ $failures -eq 0 ] || { echo "$failures cases failed"; exit 1; }
echo "docs_match_help catches every drift case"
