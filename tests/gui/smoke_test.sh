#!/bin/sh
# Smoke test of the real window program under Xvfb with a window manager:
# it opens, draws the toolbar and the dark page, calculates a network typed
# into the calculator, switches page with quick Control+digit chords, with
# Control+2 and with Control+7 (the Sets page, where a typed list draws its
# bar), and writes its settings file when the window is closed (but not when
# the start-up benchmark makes it exit after its first frame).
set -eu
program=$1
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/window_pixels.sh"
settings="$HOME/.config/Brenmoor/Cidrova/cidrova.ini"

# The start-up benchmark's switch: the window closes after its first frame
# and, unlike a closed window, leaves the settings alone.
CIDROVA_BENCH_EXIT_AFTER_FIRST_FRAME=1 timeout 20 "$program" >"$work/log" 2>&1 ||
    { echo "first-frame run failed"; cat "$work/log"; exit 1; }
[ ! -e "$settings" ] || { echo "the first-frame run wrote $settings"; exit 1; }

start_window "$program"

# The toolbar (#2A2A2A) and the dark central page (#1E1E1E).
wait_for_pixel 450 40 2A2A2A
wait_for_pixel 400 300 1E1E1E
# The selected Calculator segment is accent blue.
wait_for_pixel 125 24 3B8AF0

accent_pixels() {  # how many pixels of the page, below the toolbar, are accent blue
    count_pixels 3B8AF0 4000x4000+0+60
}

# Before anything is typed only the selected radio button is blue.
[ "$(accent_pixels)" -lt 500 ] || { echo "accent before typing: $(accent_pixels)"; exit 1; }

# Type an address and a prefix: the result appears, and with it the binary
# view, whose network-bit cells and prefix bar are accent blue.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 200 78 click 1
xdotool type --delay 40 "192.168.1.130"
# The prefix field, right of the "/"; keys held long enough to span frames.
xdotool mousemove --window "$window" 370 78 click 1
xdotool key --delay 100 ctrl+a
xdotool type --delay 40 "26"
for _ in $(seq 50); do
    [ "$(accent_pixels)" -gt 5000 ] && break
    sleep 0.2
done
[ "$(accent_pixels)" -gt 5000 ] || { echo "no result drawn: $(accent_pixels) accent pixels"; exit 1; }

# Control+Z with the prefix field focused and nothing to undo changes nothing
# on screen: undo belongs to the subnet map, not to the field's text. Moving
# the pointer onto the Light segment afterwards shows, by its hover look,
# that the window has handled the chord; the page below the toolbar must be
# as it was, but for the field's blinking text cursor (one column at most).
import -window "$window" "$work/before.png"
xdotool key ctrl+z
xdotool mousemove --window "$window" 555 24
wait_for_pixel 540 13 484848
import -window "$window" "$work/after.png"
changed=$(convert "$work/before.png" "$work/after.png" -crop 4000x4000+0+48 +repage \
    -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null)
case $changed in
    0x0+*|1x*|2x*) ;;
    *) echo "Control+Z in the prefix field changed the page: $changed"; exit 1 ;;
esac

# Fifty quick chords in a row, Control+3, 5 and 1 in turn, so each one must
# change the page: its segment of the work-mode row turns blue. Typing tools
# send a chord's four events a few milliseconds apart (xdotool's default) or
# all at once (--delay 0), so key and Control may both be let go before the
# window's next frame.
segment_x() { case $1 in 1) echo 147 ;; 3) echo 272 ;; 5) echo 338 ;; esac; }
chords() {  # chords XDOTOOL_OPTION... -> how many of 50 chords changed the page
    hits=0 n=0
    while [ $n -lt 50 ]; do
        digit=$(echo "3 5 1" | cut -d' ' -f$((n % 3 + 1)))
        xdotool key "$@" "ctrl+$digit"
        poll_pixel "$(segment_x "$digit")" 13 3B8AF0 15 && hits=$((hits + 1))
        n=$((n + 1))
    done
    echo $hits
}
hits=$(chords)
echo "50 chords with xdotool key at its default speed: $hits changed the page"
[ "$hits" -eq 50 ] || exit 1
hits=$(chords --delay 0)
echo "50 chords with xdotool key --delay 0: $hits changed the page"
[ "$hits" -eq 50 ] || exit 1

# Control+2: the VLSM segment turns blue.
xdotool keydown ctrl+2; sleep 0.3; xdotool keyup ctrl+2  # held across frames, also in slow builds
wait_for_pixel 200 24 3B8AF0

# Control+7: the Sets page, its segment blue. A network typed into list A
# is the union: the result's bar, green, spans the whole track of the
# picture (the window made tall enough to show it).
xdotool keydown ctrl+7; sleep 0.3; xdotool keyup ctrl+7
wait_for_pixel 392 13 3B8AF0
xdotool windowsize "$window" 800 900
xdotool mousemove --window "$window" 150 150 click 1
xdotool type --delay 40 "10.0.0.0/16"
for _ in $(seq 50); do
    [ "$(count_pixels 59A14F)" -gt 10000 ] && break
    sleep 0.2
done
[ "$(count_pixels 59A14F)" -gt 10000 ] || { echo "no result bar on the Sets page: $(count_pixels 59A14F) green pixels"; exit 1; }

# Closing through the window manager writes the settings.
xdotool key alt+F4
for _ in $(seq 50); do kill -0 $app_pid 2>/dev/null || break; sleep 0.2; done
if kill -0 $app_pid 2>/dev/null; then echo "still running after close"; exit 1; fi
expected=$(printf 'theme=Dark\nip_version=V4\ncalc_mode=Sets\nlanguage=en\ncloud=none')
[ "$(cat "$settings")" = "$expected" ] || { echo "settings: $(cat "$settings")"; exit 1; }
echo "smoke test passed"
