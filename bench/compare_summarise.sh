#!/usr/bin/env bash
# Compares `cidrova-cli summarise` with the Debian summarisers on
# routing-table-like prefix lists:
#
#   - identical output: iprange (IPv4), aggregate (IPv4, 10,000 lines) and
#     Python's ipaddress.collapse_addresses (IPv4 and IPv6 mixed);
#   - wall time of reading, summarising and printing a 1,000,000-line IPv4
#     list, cidrova-cli and iprange run alternately, median of several runs;
#   - wall time against aggregate on 10,000 lines (aggregate is quadratic).
#
# usage: bench/compare_summarise.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR (default: build) must hold a Release build with cidrova-cli and
# bench/route_gen; the script builds nothing. RUNS defaults to 9. Needs
# iprange, aggregate and /usr/bin/python3. Run by hand; not part of the tests.
set -euo pipefail

build=${1:-build}
runs=${2:-9}
cli=$build/cidrova-cli
gen=$build/bench/route_gen
python=/usr/bin/python3
lines=1000000

for tool in "$cli" "$gen"; do
    [[ -x $tool ]] || { echo "missing $tool: build the Release tree first" >&2; exit 2; }
done
for tool in iprange aggregate "$python"; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cidrova-summarise.XXXXXX")
trap 'rm -rf "$work"' EXIT

# iprange treats text it cannot parse as host names and asks DNS for them.
# The inputs here are IPv4 only; the output check still runs it without a
# network where possible, the timed runs run it plainly (a new network
# namespace costs milliseconds of its own).
iprange_cmd=(iprange)
if unshare -n true 2>/dev/null; then iprange_cmd=(unshare -n iprange); fi

. "$(dirname "$0")/compare_lib.sh"

# Python's reference: each family collapsed on its own, IPv4 first.
collapse_py() {
    "$python" - "$1" <<'EOF'
import ipaddress, sys
nets = [ipaddress.ip_network(line.strip(), strict=False)
        for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
for version in (4, 6):
    for n in ipaddress.collapse_addresses(n for n in nets if n.version == version):
        print(n)
EOF
}

echo "Generating inputs in $work"
"$gen" "$lines" v4 >"$work/v4.txt"
"$gen" 10000 v4 7 >"$work/v4_10k.txt"
{ "$gen" 200000 v4 3; "$gen" 100000 v6 4; } >"$work/mixed.txt"
echo "  v4.txt: $(wc -l <"$work/v4.txt") lines, $(du -h "$work/v4.txt" | cut -f1)"

echo "Checking identical output"
"$cli" summarise "$work/v4.txt" >"$work/ours.txt"
"${iprange_cmd[@]}" "$work/v4.txt" >"$work/iprange.txt"
same "$work/ours.txt" "$work/iprange.txt" "cidrova-cli and iprange, $lines IPv4 lines"

"$cli" summarise "$work/v4_10k.txt" >"$work/ours_10k.txt"
aggregate -q -m 32 -o 32 <"$work/v4_10k.txt" >"$work/aggregate_10k.txt"
same "$work/ours_10k.txt" "$work/aggregate_10k.txt" "cidrova-cli and aggregate, 10,000 IPv4 lines"

"$cli" summarise "$work/mixed.txt" >"$work/ours_mixed.txt"
collapse_py "$work/mixed.txt" >"$work/python_mixed.txt"
same "$work/ours_mixed.txt" "$work/python_mixed.txt" \
    "cidrova-cli and ipaddress.collapse_addresses, 200,000 IPv4 + 100,000 IPv6 lines"
collapse_py "$work/v4_10k.txt" >"$work/python_10k.txt"
same "$work/ours_10k.txt" "$work/python_10k.txt" "cidrova-cli and ipaddress.collapse_addresses, 10,000 IPv4 lines"

echo "Timing $lines lines, $runs alternating runs each (wall time, ms)"
ours=()
theirs=()
for ((i = 1; i <= runs; i++)); do
    ours+=("$(time_ms "$cli" summarise "$work/v4.txt")")
    theirs+=("$(time_ms iprange "$work/v4.txt")")
    echo "  run $i: cidrova-cli ${ours[-1]}, iprange ${theirs[-1]}"
done
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
ratio=$(awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN { printf "%.2f", a / b }')
echo "  median: cidrova-cli $m_ours ms, iprange $m_theirs ms, ratio $ratio (target: at most 0.50)"

echo "Timing 10,000 lines against aggregate, 5 alternating runs each (wall time, ms)"
small_ours=()
small_agg=()
for ((i = 1; i <= 5; i++)); do
    small_ours+=("$(time_ms "$cli" summarise "$work/v4_10k.txt")")
    small_agg+=("$(time_ms sh -c 'aggregate -q -m 32 -o 32 <"$1"' sh "$work/v4_10k.txt")")
done
echo "  median: cidrova-cli $(median "${small_ours[@]}") ms, aggregate $(median "${small_agg[@]}") ms"

awk -v r="$ratio" 'BEGIN { exit !(r <= 0.5) }' || { echo "ratio $ratio is above 0.50" >&2; exit 1; }
