#!/bin/sh
# CPU time of the idle window: cidrova is started under Xvfb, left to settle,
# and its user + system time (from /proc/PID/stat) is read before and after
# SECONDS of doing nothing, first with no field focused, then with the
# address field focused (its caret blinking). The same for a bare ImGui +
# GLFW window that redraws continuously, for scale.
#
# usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
# Needs Xvfb and xdotool. Run by hand; not part of the tests.
set -eu
build=${1:-build}
seconds=${2:-60}
work=$(mktemp -d)
app_pid=""
trap 'kill $app_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" HOME="$work" XDG_CONFIG_HOME="$work/config" LANG=C LC_ALL=C

ticks=$(getconf CLK_TCK)
# User + system time of a process, in clock ticks (fields 14 and 15).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Seconds of CPU the process uses over $seconds.
measure() {
    before=$(cpu_ticks "$1")
    sleep "$seconds"
    after=$(cpu_ticks "$1")
    awk -v a="$after" -v b="$before" -v t="$ticks" 'BEGIN { printf "%.2f", (a - b) / t }'
}

"$build/cidrova" >/dev/null 2>&1 &
app_pid=$!
for _ in $(seq 100); do
    window=$(xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
done
# The pointer parked outside the window; then let start-up settle.
xdotool mousemove 1270 1010
sleep 3
echo "cidrova, idle for $seconds s:"
echo "  no field focused:       $(measure "$app_pid") s CPU"
# The calculator's address field sits under the toolbar on the left.
xdotool windowactivate --sync "$window" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 200)) $((Y + 78)) click 1 mousemove 1270 1010
sleep 1
echo "  address field focused:  $(measure "$app_pid") s CPU"
[ -n "${IDLE_SCREENSHOT:-}" ] && import -window root "$IDLE_SCREENSHOT"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
