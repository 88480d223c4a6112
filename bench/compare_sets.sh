#!/usr/bin/env bash
# Compares the set commands of cidrova-cli with iprange on a
# routing-table-like list A (1,000,000 lines) and a geo-IP-like list B
# (560,000 lines) from route_gen:
#
#   - identical output: `cidrova-cli exclude A --except B` and
#     `iprange A --except B`, `cidrova-cli intersect A B` and
#     `iprange A --common B` (IPv4; iprange reads no IPv6);
#   - IPv6 lists of the same sizes, checked against each other: the
#     difference and the intersection together summarise to A;
#   - wall time of each command, cidrova-cli and iprange run alternately,
#     median of several runs; and cidrova-cli's time on the IPv6 lists
#     against its time on the IPv4 lists, also run alternately.
#
# usage: bench/compare_sets.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR (default: build) must hold a Release build with cidrova-cli and
# bench/route_gen; the script builds nothing. RUNS defaults to 9. Needs
# iprange. Run by hand; not part of the tests.
set -euo pipefail

build=${1:-build}
runs=${2:-9}
cli=$build/cidrova-cli
gen=$build/bench/route_gen
a_lines=1000000
b_lines=560000

for tool in "$cli" "$gen"; do
    [[ -x $tool ]] || { echo "missing $tool: build the Release tree first" >&2; exit 2; }
done
command -v iprange >/dev/null || { echo "missing iprange" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/cidrova-sets.XXXXXX")
trap 'rm -rf "$work"' EXIT

# iprange treats text it cannot parse as host names and asks DNS for them:
# it only ever gets the IPv4 lists, and the output check runs it without a
# network where possible.
iprange_cmd=(iprange)
if unshare -n true 2>/dev/null; then iprange_cmd=(unshare -n iprange); fi

. "$(dirname "$0")/compare_lib.sh"

echo "Generating inputs in $work"
"$gen" "$a_lines" v4 >"$work/a4.txt"
"$gen" "$b_lines" geo4 >"$work/b4.txt"
"$gen" "$a_lines" v6 >"$work/a6.txt"
"$gen" "$b_lines" geo6 >"$work/b6.txt"
for f in a4 b4 a6 b6; do
    echo "  $f.txt: $(wc -l <"$work/$f.txt") lines, $(du -h "$work/$f.txt" | cut -f1)"
done

echo "Checking identical output"
"$cli" exclude "$work/a4.txt" --except "$work/b4.txt" >"$work/ours_except.txt"
"${iprange_cmd[@]}" "$work/a4.txt" --except "$work/b4.txt" >"$work/iprange_except.txt"
same "$work/ours_except.txt" "$work/iprange_except.txt" "exclude and iprange --except, IPv4"
"$cli" intersect "$work/a4.txt" "$work/b4.txt" >"$work/ours_common.txt"
"${iprange_cmd[@]}" "$work/a4.txt" --common "$work/b4.txt" >"$work/iprange_common.txt"
same "$work/ours_common.txt" "$work/iprange_common.txt" "intersect and iprange --common, IPv4"

"$cli" exclude "$work/a6.txt" --except "$work/b6.txt" >"$work/ours_except6.txt"
"$cli" intersect "$work/a6.txt" "$work/b6.txt" >"$work/ours_common6.txt"
"$cli" summarise "$work/ours_except6.txt" "$work/ours_common6.txt" >"$work/parts6.txt"
"$cli" summarise "$work/a6.txt" >"$work/whole6.txt"
same "$work/parts6.txt" "$work/whole6.txt" "IPv6: (A - B) and (A and B) together are A"
echo "  IPv6 results: $(wc -l <"$work/ours_except6.txt") networks of A - B, $(wc -l <"$work/ours_common6.txt") of A and B"

# time_pair LABEL NAME1 NAME2 LIMIT CMD1... -- CMD2...: the two commands run
# alternately, RUNS times each; their medians and the ratio of the first to
# the second, which must be at most LIMIT.
failed=0
time_pair() {
    local label=$1 name1=$2 name2=$3 limit=$4 i
    shift 4
    local cmd1=() cmd2=() times1=() times2=()
    while [[ $1 != -- ]]; do cmd1+=("$1"); shift; done
    shift
    cmd2=("$@")
    echo "Timing $label, $runs alternating runs each (wall time, ms)"
    for ((i = 1; i <= runs; i++)); do
        times1+=("$(time_ms "${cmd1[@]}")")
        times2+=("$(time_ms "${cmd2[@]}")")
    done
    printf '  %-12s %s\n' "$name1:" "${times1[*]}" "$name2:" "${times2[*]}"
    local m1 m2 ratio
    m1=$(median "${times1[@]}")
    m2=$(median "${times2[@]}")
    ratio=$(awk -v a="$m1" -v b="$m2" 'BEGIN { printf "%.2f", a / b }')
    echo "  median: $name1 $m1 ms, $name2 $m2 ms, ratio $ratio (target: at most $limit)"
    awk -v v="$ratio" -v l="$limit" 'BEGIN { exit !(v <= l) }' || { echo "$label: $ratio is above $limit" >&2; failed=1; }
}

time_pair "A --except B, IPv4" cidrova-cli iprange 0.50 \
    "$cli" exclude "$work/a4.txt" --except "$work/b4.txt" -- iprange "$work/a4.txt" --except "$work/b4.txt"
time_pair "A --common B, IPv4" cidrova-cli iprange 0.50 \
    "$cli" intersect "$work/a4.txt" "$work/b4.txt" -- iprange "$work/a4.txt" --common "$work/b4.txt"
# The same commands on the IPv6 lists against the IPv4 lists.
time_pair "exclude, IPv6 and IPv4" IPv6 IPv4 1.50 \
    "$cli" exclude "$work/a6.txt" --except "$work/b6.txt" -- "$cli" exclude "$work/a4.txt" --except "$work/b4.txt"
time_pair "intersect, IPv6 and IPv4" IPv6 IPv4 1.50 \
    "$cli" intersect "$work/a6.txt" "$work/b6.txt" -- "$cli" intersect "$work/a4.txt" "$work/b4.txt"

exit $failed
