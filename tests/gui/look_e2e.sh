#!/bin/sh
# The window's colours under Xvfb, read from the pixels of real frames in
# both themes: borders one pixel wide in their exact colour, the overlap
# bars' outlines, and the fill behind selected text and behind the chosen
# entry of the language list.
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

screenshot() { import -window "$window" "$work/shot.png"; }
column() {  # X Y0 Y1: colours of the last screenshot's pixels from (X,Y0) down to (X,Y1)
    convert "$work/shot.png" -crop "1x$(($3 - $2 + 1))+$1+$2" +repage txt:- |
        awk 'NR > 1 { printf "%s%s", sep, substr($3, 2, 6); sep = " " }'
}
row() {  # Y X0 X1: colours of the last screenshot's pixels from (X0,Y) right to (X1,Y)
    convert "$work/shot.png" -crop "$(($3 - $2 + 1))x1+$2+$1" +repage txt:- |
        awk 'NR > 1 { printf "%s%s", sep, substr($3, 2, 6); sep = " " }'
}
expect_line() {  # WHAT GOT WANT
    [ "$2" = "$3" ] || { echo "$1: $2, expected $3"; exit 1; }
}
first_in_column() {  # X Y0 COLOUR: the first row from Y0 down where the column has that colour
    convert "$work/shot.png" -crop "1x10000+$1+$2" +repage txt:- |
        awk -v c="#$3" -v y0="$2" 'NR > 1 && $3 == c { split($1, p, "[,:]"); print y0 + p[2]; exit }'
}
first_in_row() {  # Y X0 COLOUR: the first column from X0 right where the row has that colour
    convert "$work/shot.png" -crop "10000x1+$2+$1" +repage txt:- |
        awk -v c="#$3" -v x0="$2" 'NR > 1 && $3 == c { split($1, p, "[,:]"); print x0 + p[1]; exit }'
}

# Borders: the input group's frame (top edge at row 56, left edge at column
# 8), the toolbar's bottom line and the status bar's top line each cover one
# row or column of pixels in exactly `group_border`, between the page's
# background and the fill beside it.
borders() {  # BACKGROUND BORDER FILL
    screenshot
    height=$(identify -format %h "$work/shot.png")
    expect_line "group frame, top edge" "$(column 400 54 58)" "$1 $1 $2 $3 $3"
    expect_line "group frame, left edge" "$(row 95 6 10)" "$1 $1 $2 $3 $3"
    expect_line "toolbar's bottom line" "$(column 450 45 49)" "$3 $3 $2 $1 $1"
    expect_line "status bar's top line" "$(column 450 $((height - 26)) $((height - 22)))" "$1 $1 $2 $3 $3"
}
borders 1E1E1E 3A3A3A 2A2A2A

# The overlap bars: the outline of an overlapping network covers exactly the
# bar's outer 2 pixels, and no bar colour (#4E79A7, more blue than red)
# shows outside it at the corners.
xdotool mousemove --window "$window" 338 24 click 1  # Overlap
xdotool mousemove --window "$window" 400 170 click 1
xdotool type --delay 20 "10.0.0.0/8"
xdotool key Return
xdotool type --delay 20 "10.1.0.0/16"
xdotool key Return
xdotool type --delay 20 "192.168.1.0/24"
for _ in $(seq 50); do
    screenshot
    top=$(first_in_column 400 240 E15759)
    [ -n "$top" ] && break
    sleep 0.2
done
[ -n "$top" ] || { echo "no outlined bar"; exit 1; }
left=$(first_in_row $((top + 10)) 0 E15759)
bottom=$((top + 19)) right=$(first_in_row $((top + 10)) 400 2A2A2A)
right=$((right - 1))
expect_line "outlined bar, top edge" "$(column 400 $((top - 1)) $((top + 2)))" "2A2A2A E15759 E15759 4E79A7"
expect_line "outlined bar, left edge" "$(row $((top + 10)) $((left - 1)) $((left + 2)))" "2A2A2A E15759 E15759 4E79A7"
expect_line "outlined bar, bottom edge" "$(column 400 $((bottom - 2)) $((bottom + 1)))" "4E79A7 E15759 E15759 2A2A2A"
no_bar_colour() {  # X Y: the 2 x 2 pixels from there show no bar colour
    blue=$(convert "$work/shot.png" -crop "2x2+$1+$2" +repage -fx 'b > r' -format '%[fx:maxima]' info:)
    [ "$blue" = 0 ] || { echo "bar colour at the outline's corner near ($1,$2)"; exit 1; }
}
no_bar_colour "$left" "$top"
no_bar_colour $((right - 1)) $((bottom - 1))
xdotool mousemove --window "$window" 147 24 click 1  # back to the calculator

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
borders F5F5F5 E0E0E0 FFFFFF
select_address
expect_pixels "light selected text" 9FB7DB $ADDRESS_FIELD
click_toolbar
open_language_list
expect_pixels "light chosen language" 9FB7DB
click_toolbar
echo "look test passed"
