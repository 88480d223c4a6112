#!/bin/bash
# The bash completion of cidrova-cli, driven as bash drives it on Tab: each
# row is a command line and the candidates it must offer. The table runs in a
# plain bash and again with the bash-completion package loaded (as in a
# desktop terminal), where that package is installed.
#
# usage: completion_test.sh COMPLETION
set -eu
completion=$1
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files/lists"
touch "$work/files/networks.txt" "$work/files/-dash.txt" "$work/files/lists/a.txt" "$work/files/lists/b.txt"

# line | candidates, space-separated, sorted | why
cases="
cidrova-cli su|summarise| a subcommand from its first letters
cidrova-cli |calc eui64 exclude free intersect nat64 overlap plan range reverse split summarise ula vlsm| every command, the 'summarize' spelling left out
cidrova-cli --|--help --lang --version| the options before a command
cidrova-cli --lang z|zh_cn zh_tw| language codes
cidrova-cli --lang=z|zh_cn zh_tw| language codes after '='
cidrova-cli --lang de s|split summarise| a command after --lang and its value
cidrova-cli --lang=de s|split summarise| a command after --lang=VALUE
cidrova-cli calc --|--cloud --help --hosts --json --lang --nibble --subnets| the options of calc
cidrova-cli calc --hosts 5 --|--cloud --help --json --lang --nibble --subnets| an option given once is not offered again
cidrova-cli calc --hosts |(none)| a count has no candidates
cidrova-cli calc 10.0.0.1 |(none)| an address is not a file
cidrova-cli split 10.0.0.0/24 26 --format |csv html json text| the output formats
cidrova-cli split 10.0.0.0/24 26 --format=c|csv| a format after '='
cidrova-cli split 10.0.0.0/24 26 --format=|csv html json text| every format right after '='
cidrova-cli split --format csv --|--cloud --help --lang --limit --nibble| --format given already
cidrova-cli split --limit 3 --|--cloud --format --help --lang --nibble| --limit and its value given already
cidrova-cli overlap --o|--only-overlapping| the option only overlap has
cidrova-cli summarise net|networks.txt| files where a command reads them
cidrova-cli summarize net|networks.txt| the other spelling reads files too
cidrova-cli overlap lists/|lists/a.txt lists/b.txt| files in a folder
cidrova-cli summarise -- -|-dash.txt| after -- a file may start with '-'
cidrova-cli vlsm 10.0.0.0/24 net|(none)| vlsm reads no files
cidrova-cli summarise --r|--ranges| the merged ranges of summarise
cidrova-cli exclude --|--except --format --help --lang| the options of exclude
cidrova-cli exclude net|networks.txt| a source may be a file
cidrova-cli exclude 10.0.0.0/8 --except lists/|lists/a.txt lists/b.txt| the sources after --except too
cidrova-cli intersect lists/a.txt net|networks.txt| every source of intersect
cidrova-cli free 10.0.0.0/8 --|--first --format --help --lang --prefix| the options of free
cidrova-cli free 10.0.0.0/8 --prefix |(none)| a prefix length has no candidates
cidrova-cli free 10.0.0.0/8 --prefix 30 net|networks.txt| a source after the value of --prefix
cidrova-cli ula --|--count --format --help --lang| the options of ula
cidrova-cli ula --count 3 --f|--format| a count, then the next option
cidrova-cli plan |add check export free show| the subcommands of plan
cidrova-cli plan ch|check| a subcommand from its first letters
cidrova-cli plan net|networks.txt| a file where no subcommand matches
cidrova-cli plan show net|networks.txt| the plan after the subcommand
cidrova-cli plan export networks.txt --to |html json markdown netbox| what export writes
cidrova-cli plan add networks.txt --status |active container deprecated reserved| the statuses
cidrova-cli plan check networks.txt --ignore dup|duplicate-name duplicate-network duplicate-vlan| the finding codes
cidrova-cli plan add networks.txt --name |(none)| a name has no candidates
cidrova-cli calc 10.0.0.0/24 --cloud |aws azure gcp oci| the clouds
cidrova-cli vlsm --cloud=g|gcp| a cloud after '='
cidrova-cli split 2001:db8::/32 41 --cloud aws --|--format --help --lang --limit --nibble| --cloud and its value given already
cidrova-cli e|eui64 exclude| the EUI-64 command beside exclude
cidrova-cli eui64 2001:db8::/64 00|(none)| a MAC is not a file
cidrova-cli nat64 --|--extract --help --json --lang| the options of nat64
cidrova-cli range net|networks.txt| a source of range may be a file
cidrova-cli reverse 10.0.0.0/8 net|(none)| reverse reads no files
"

run_table() {  # run_table MODE
    local failures=0 line expected why got
    while IFS='|' read -r line expected why; do
        [ -n "$line" ] || continue
        got=$(cd "$work/files" && complete_line "$line" | tr '\n' ' ' | sed 's/ $//')
        [ -n "$got" ] || got="(none)"
        if [ "$got" != "$expected" ]; then
            echo "FAIL [$1] '$line' ($why): got [$got], expected [$expected]"
            failures=$((failures + 1))
        fi
    done <<<"$cases"
    return $failures
}

status=0
plain=$(bash --norc --noprofile -c '. "$1"; . "$2"; complete -p cidrova-cli' _ "$here/complete.sh" "$completion")
[ "$plain" = "complete -F _cidrova_cli cidrova-cli" ] || { echo "FAIL: the script registers [$plain]"; status=1; }

. "$here/complete.sh"
(. "$completion" && run_table plain) || status=1

loader=/usr/share/bash-completion/bash_completion
if [ -r "$loader" ]; then
    (. "$loader" && . "$completion" && run_table bash-completion) || status=1
else
    echo "SKIP: the bash-completion package is not installed ($loader); the table ran in a plain bash only"
fi

[ $status -eq 0 ] && echo "completion: every case passed"
exit $status
