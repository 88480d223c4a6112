#!/usr/bin/env bash
# Compares `cidrova-cli split 10.0.0.0/8 30` (all 4,194,304 subnets) with
# Debian's `ipcalc-ng -S 30 10.0.0.0/8`, whose output has another format:
#
#   - the same networks: the count of lines, and the set of networks, which
#     for the peer are taken from its "Network:" lines;
#   - wall time and peak memory (maximum resident set) of the whole command
#     into a pipe, run alternately, medians of RUNS runs. The targets are at
#     most a quarter of the peer's time, and memory that does not grow with
#     the count (a /8 into /30s against the same into /26s).
#
# usage: bench/compare_split.sh [BUILD_DIR] [RUNS]
# BUILD_DIR (default: build) must hold a Release build of cidrova-cli. RUNS
# defaults to 7. Needs ipcalc-ng and /usr/bin/time. Run by hand; not part of
# the tests.
set -euo pipefail

build=${1:-build}
runs=${2:-7}
cli=$build/cidrova-cli
[[ -x $cli ]] || { echo "missing $cli: build the Release tree first" >&2; exit 2; }
for tool in ipcalc-ng /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cidrova-split.XXXXXX")
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/compare_lib.sh"

# Milliseconds of wall time of "$@" | wc -l (split's output is counted, not kept).
time_ms() {
    local start end
    start=$(now_ns)
    "$@" | wc -l >/dev/null
    end=$(now_ns)
    echo $(((end - start) / 1000000))
}

echo "Checking the same networks"
"$cli" split 10.0.0.0/8 30 >"$work/ours.txt"
ipcalc-ng -S 30 10.0.0.0/8 >"$work/peer.txt"
ours_count=$(wc -l <"$work/ours.txt")
awk '$1 == "Network:" { print $2 }' "$work/peer.txt" >"$work/peer_networks.txt"
peer_count=$(wc -l <"$work/peer_networks.txt")
echo "  cidrova-cli: $ours_count lines; ipcalc-ng: $peer_count networks"
[[ $ours_count == 4194304 ]] || { echo "expected 4194304 lines" >&2; exit 1; }
if cmp -s <(sort "$work/ours.txt") <(sort "$work/peer_networks.txt"); then
    echo "  identical sets of networks"
else
    echo "  DIFFERENT sets of networks" >&2
    diff <(sort "$work/ours.txt") <(sort "$work/peer_networks.txt") | head -5 >&2
    exit 1
fi
rm -f "$work/ours.txt" "$work/peer.txt" "$work/peer_networks.txt"

echo "Timing, $runs alternating runs each (wall time in ms, peak memory in KiB)"
ours=() theirs=() ours_kib=() theirs_kib=()
for ((i = 1; i <= runs; i++)); do
    ours+=("$(time_ms "$cli" split 10.0.0.0/8 30)")
    theirs+=("$(time_ms ipcalc-ng -S 30 10.0.0.0/8)")
    ours_kib+=("$(peak_kib "$cli" split 10.0.0.0/8 30)")
    theirs_kib+=("$(peak_kib ipcalc-ng -S 30 10.0.0.0/8)")
    echo "  run $i: cidrova-cli ${ours[-1]} ms ${ours_kib[-1]} KiB, ipcalc-ng ${theirs[-1]} ms ${theirs_kib[-1]} KiB"
done
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
ratio=$(awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN { printf "%.2f", a / b }')
echo "  median time: cidrova-cli $m_ours ms, ipcalc-ng $m_theirs ms, ratio $ratio (target: at most 0.25)"
echo "  median peak memory: cidrova-cli $(median "${ours_kib[@]}") KiB, ipcalc-ng $(median "${theirs_kib[@]}") KiB"
small_kib=$(peak_kib "$cli" split 10.0.0.0/8 26)
echo "  steady memory: cidrova-cli /8 into 262,144 /26s $small_kib KiB, into 4,194,304 /30s $(median "${ours_kib[@]}") KiB"
awk -v r="$ratio" 'BEGIN { exit !(r <= 0.25) }' || { echo "time ratio $ratio is above 0.25" >&2; exit 1; }
