#!/bin/sh
# The window's colours under Xvfb, read from the pixels of real frames in
# both themes: the fill behind selected text and behind the chosen entry of
# the language list.
set -eu
program=$1
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/window_pixels.sh"
start_window "$program"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
wait_for_pixel 400 300 1E1E1E

expect_pixels() {  # WHAT COLOUR [WxH+X+Y]: at least 100 pixels of exactly that colour show
    n=0
    for _ in $(seq 25); do
        n=$(count_pixels "$2" "${3:-10000x10000+0+0}")
        [ "$n" -ge 100 ] && return 0
        sleep 0.2
    done
    echo "$1: $n pixels of #$2"
    exit 1
}

ADDRESS_FIELD=280x26+60+66
select_address() {  # clicks into the address field and selects its text
    xdotool mousemove --window "$window" 200 78 click 1
    xdotool key ctrl+a
}
open_language_list() { xdotool mousemove --window "$window" 723 24 click 1; }
click_toolbar() {  # on an empty part: closes the list and leaves a field
    xdotool mousemove --window "$window" 450 24 click 1
}

# The selection fill is premultiplied (59, 138, 240, 96) dark and (0, 24, 60,
# 96) light: over the field's #333333 it reads #5BAAFF, over the list's
# #2A2A2A #55A4FF; over the light theme's white both read #9FB7DB.
xdotool mousemove --window "$window" 200 78 click 1
xdotool type --delay 20 "192.168.1.130"
select_address
expect_pixels "dark selected text" 5BAAFF $ADDRESS_FIELD
open_language_list
expect_pixels "dark chosen language" 55A4FF
click_toolbar

xdotool mousemove --window "$window" 555 24 click 1  # Light
wait_for_pixel 400 300 F5F5F5
select_address
expect_pixels "light selected text" 9FB7DB $ADDRESS_FIELD
click_toolbar
open_language_list
expect_pixels "light chosen language" 9FB7DB
click_toolbar
echo "look test passed"
