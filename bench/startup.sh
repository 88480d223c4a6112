#!/bin/sh
# Start-up time: from exec to the first frame on screen, for cidrova and for
# a bare ImGui + GLFW window, alternating runs under one Xvfb server. Both
# programs exit right after their first frame's buffer swap (cidrova does
# when CIDROVA_BENCH_EXIT_AFTER_FIRST_FRAME is set, and then leaves its
# settings file alone), so the wall time of the process is start to first
# frame plus a short teardown.
#
# usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-15}
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" HOME="$work" LANG=C LC_ALL=C

now_ms() { date +%s%N | cut -c1-13; }
time_one() {  # prints milliseconds
    start=$(now_ms)
    "$@" >/dev/null 2>&1
    end=$(now_ms)
    echo $((end - start))
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# One untimed run of each warms the caches.
CIDROVA_BENCH_EXIT_AFTER_FIRST_FRAME=1 "$build/cidrova" >/dev/null 2>&1 || true
"$build/bench/bare_window" >/dev/null 2>&1 || true
: >"$work/cidrova"; : >"$work/bare"
for _ in $(seq "$runs"); do
    CIDROVA_BENCH_EXIT_AFTER_FIRST_FRAME=1 time_one "$build/cidrova" >>"$work/cidrova"
    time_one "$build/bench/bare_window" >>"$work/bare"
done
c=$(median <"$work/cidrova")
b=$(median <"$work/bare")
echo "start to first frame, median of $runs runs:"
echo "  bare ImGui + GLFW window: ${b} ms"
echo "  cidrova:                  ${c} ms"
awk -v c="$c" -v b="$b" 'BEGIN { printf "  ratio: %.2f\n", c / b }'
