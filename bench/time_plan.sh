#!/usr/bin/env bash
# Times cidrova-cli plan as a user runs it, on plans from plan_gen: `plan
# check` of 1,000,000 rows, `plan add` of the next free /24 to a
# 100,000-row plan (each run on a fresh copy, the file written back
# atomically), and `plan show` of the 100,000 rows; medians of RUNS runs,
# and the peak memory of one run of each.
#
# usage: bench/time_plan.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR (default: build) must hold a Release build with cidrova-cli and
# bench/plan_gen; the script builds nothing. RUNS defaults to 9. Run by
# hand; not part of the tests.
set -euo pipefail

build=${1:-build}
runs=${2:-9}
cli=$build/cidrova-cli
gen=$build/bench/plan_gen

for tool in "$cli" "$gen"; do
    [[ -x $tool ]] || { echo "missing $tool: build the Release tree first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cidrova-plan.XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/compare_lib.sh"

echo "Generating plans in $work"
"$gen" 1000000 >"$work/large.csv"
"$gen" 100000 >"$work/small.csv"
for f in large small; do
    echo "  $f.csv: $(wc -l <"$work/$f.csv") lines, $(du -h "$work/$f.csv" | cut -f1)"
done
"$cli" plan check "$work/large.csv" >/dev/null || { echo "the generated plan has findings" >&2; exit 1; }

check=() add=() show=()
for ((i = 0; i < runs; i++)); do
    check+=("$(time_ms "$cli" plan check "$work/large.csv")")
    cp "$work/small.csv" "$work/add.csv"
    add+=("$(time_ms "$cli" plan add "$work/add.csv" --under "Site 300" --prefix 24 --name Printers --vlan 300)")
    show+=("$(time_ms "$cli" plan show "$work/small.csv")")
done
cp "$work/small.csv" "$work/add.csv"
echo "plan check, 1,000,000 rows:      median $(median "${check[@]}") ms, peak $(peak_kib "$cli" plan check "$work/large.csv") KiB"
echo "plan add --prefix 24, 100,000 rows: median $(median "${add[@]}") ms, peak $(peak_kib "$cli" plan add "$work/add.csv" --under "Site 300" --prefix 24 --name Printers) KiB"
echo "plan show, 100,000 rows:         median $(median "${show[@]}") ms, peak $(peak_kib "$cli" plan show "$work/small.csv") KiB"
