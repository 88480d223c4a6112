# Helpers of the side-by-side scripts in bench/, sourced by them: wall time
# of one run, the median of a list, and the identical-output check. The
# sourcing script sets `work`, the folder the timed runs write their output to.

now_ns() { date +%s%N; }

# Milliseconds of wall time of one run of "$@", output to $work/out.
time_ms() {
    local start end
    start=$(now_ns)
    "$@" >"$work/out"
    end=$(now_ns)
    echo $(((end - start) / 1000000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

same() {
    if cmp -s "$1" "$2"; then
        echo "  identical: $3 ($(wc -l <"$1") routes)"
    else
        echo "  DIFFERENT: $3" >&2
        diff "$1" "$2" | head -5 >&2
        exit 1
    fi
}

