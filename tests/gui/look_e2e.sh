#!/bin/sh
# The window's colours under Xvfb, read from the pixels of real frames in
# both themes: borders one pixel wide in their exact colour, the overlap
# bars' outlines, the fill behind selected text and behind the chosen entry
# of the language list, and the states of widgets: a focused field's
# outline, the language box under the pointer, a pressed button.
set -eu
program=$1
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/window_pixels.sh"
start_window "$program"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
wait_for_pixel 400 300 1E1E1E

# [SECTION] Reading the screen

screenshot() { import -window "$window" "$work/shot.png"; }
column() {  # X Y0 Y1: colours of the last screenshot's pixels from (X,Y0) down to (X,Y1)
    convert "$work/shot.png" -crop "1x$(($3 - $2 + 1))+$1+$2" +repage txt:- |
        awk 'NR > 1 { printf "%s%s", sep, substr($3, 2, 6); sep = " " }'
}
row() {  # Y X0 X1: colours of the last screenshot's pixels from (X0,Y) right to (X1,Y)
    convert "$work/shot.png" -crop "$(($3 - $2 + 1))x1+$2+$1" +repage txt:- |
        awk 'NR > 1 { printf "%s%s", sep, substr($3, 2, 6); sep = " " }'
}
first_in_column() {  # X Y0 COLOUR: the first row from Y0 down where the column has that colour
    convert "$work/shot.png" -crop "1x10000+$1+$2" +repage txt:- |
        awk -v c="#$3" -v y0="$2" 'NR > 1 && $3 == c { split($1, p, "[,:]"); print y0 + p[2]; exit }'
}
first_in_row() {  # Y X0 COLOUR: the first column from X0 right where the row has that colour
    convert "$work/shot.png" -crop "10000x1+$2+$1" +repage txt:- |
        awk -v c="#$3" -v x0="$2" 'NR > 1 && $3 == c { split($1, p, "[,:]"); print x0 + p[1]; exit }'
}
expect_line() {  # WHAT GOT WANT
    [ "$2" = "$3" ] || { echo "$1: $2, expected $3"; exit 1; }
}

# Conditions on a fresh screenshot, and waiting for one: the window shows
# the effect of an event a frame or two later.
column_is() { screenshot; [ "$(column "$1" "$2" "$3")" = "$4" ]; }   # X Y0 Y1 WANT
at_least() { [ "$(count_pixels "$2" "${3:-10000x10000+0+0}")" -ge "$1" ]; }  # N COLOUR [WxH+X+Y]
none_of() { [ "$(count_pixels "$1")" -eq 0 ]; }  # COLOUR
bluer_than() {  # N BLUE WxH+X+Y: at least N pixels of that part have more blue than BLUE (hex)
    screenshot
    [ "$(convert "$work/shot.png" -crop "$3" +repage -fx "b > $((0x$2)) / 255" \
        -format '%[fx:int(mean*w*h)]' info:)" -ge "$1" ]
}
expect() {  # WHAT CONDITION...: waits up to 10 s for the condition
    what=$1
    shift
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.2
    done
    echo "$what: not shown ($*)"
    exit 1
}

# [SECTION] Moving around
# Each click waits for what it changes: ImGui takes a press and a release
# that reach it between two frames at the pointer's last position, so a
# second click sent before the first one is seen would swallow it.

page() {  # X ACCENT: the work-mode segment at X, selected
    xdotool mousemove --window "$window" "$1" 24 click 1
    wait_for_pixel "$1" 13 "$2"
}
CALCULATOR=147 OVERLAP=338
focus_address() {  # GROUP_FILL FIELD_FILL ACCENT: a click into the address field, focused
    xdotool mousemove --window "$window" 200 78 click 1
    expect "focused field: a 2-point outline over its top edge" column_is 200 66 71 "$1 $1 $3 $3 $2 $2"
}
leave_fields() {  # a click on an empty part of the toolbar; closes the language list too
    xdotool mousemove --window "$window" 450 24 click 1
}

# [SECTION] Borders
# The input group's frame (top edge at row 56, left edge at column 8), the
# toolbar's bottom line and the status bar's top line each cover one row or
# column of pixels in exactly `group_border`, between the page's background
# and the fill beside it.

borders() {  # BACKGROUND BORDER FILL
    screenshot
    height=$(identify -format %h "$work/shot.png")
    expect_line "group frame, top edge" "$(column 400 54 58)" "$1 $1 $2 $3 $3"
    expect_line "group frame, left edge" "$(row 95 6 10)" "$1 $1 $2 $3 $3"
    expect_line "toolbar's bottom line" "$(column 450 45 49)" "$3 $3 $2 $1 $1"
    expect_line "status bar's top line" "$(column 450 $((height - 26)) $((height - 22)))" "$1 $1 $2 $3 $3"
}

# [SECTION] Overlap bars
# The outline of an overlapping network covers exactly the bar's outer 2
# pixels, and no bar colour (#4E79A7, more blue than red) shows outside it
# at the corners.

no_bar_colour() {  # X Y: the 2 x 2 pixels from there show no bar colour
    blue=$(convert "$work/shot.png" -crop "2x2+$1+$2" +repage -fx 'b > r' -format '%[fx:maxima]' info:)
    [ "$blue" = 0 ] || { echo "bar colour at the outline's corner near ($1,$2)"; exit 1; }
}
overlap_bars() {
    page $OVERLAP 3B8AF0
    xdotool mousemove --window "$window" 400 170 click 1
    expect "focused text area" column_is 400 126 131 "2A2A2A 2A2A2A 3B8AF0 3B8AF0 333333 333333"
    xdotool type --delay 20 "10.0.0.0/8"
    xdotool key Return
    xdotool type --delay 20 "10.1.0.0/16"
    xdotool key Return
    xdotool type --delay 20 "192.168.1.0/24"
    # The outline of 10.0.0.0/8 shows before the last line is read, and while
    # it is being typed the error line (in the same red) can sit in the same
    # column: read the bars only once two screenshots in a row are the same.
    top=
    : >"$work/previous.png"
    for _ in $(seq 50); do
        screenshot
        if [ -s "$work/previous.png" ] &&
            [ "$(compare -metric AE "$work/shot.png" "$work/previous.png" null: 2>&1 || true)" = 0 ]; then
            top=$(first_in_column 400 240 E15759)
            [ -n "$top" ] && break
        fi
        cp "$work/shot.png" "$work/previous.png"
        sleep 0.2
    done
    [ -n "$top" ] || { echo "no outlined bar"; exit 1; }
    left=$(first_in_row $((top + 10)) 0 E15759)
    right=$(($(first_in_row $((top + 10)) 400 2A2A2A) - 1))
    bottom=$((top + 19))
    expect_line "outlined bar, top edge" "$(column 400 $((top - 1)) $((top + 2)))" "2A2A2A E15759 E15759 4E79A7"
    expect_line "outlined bar, left edge" "$(row $((top + 10)) $((left - 1)) $((left + 2)))" \
        "2A2A2A E15759 E15759 4E79A7"
    expect_line "outlined bar, bottom edge" "$(column 400 $((bottom - 2)) $((bottom + 1)))" \
        "4E79A7 E15759 E15759 2A2A2A"
    no_bar_colour "$left" "$top"
    no_bar_colour $((right - 1)) $((bottom - 1))
}

# [SECTION] Widget states
# The language box's face takes `widget_hover_fill` under the pointer; a
# pressed button's text is white: its anti-aliased pixels are bluer than
# the `accent` fill, which no pixel of grey widget text can be. (The text
# colours of idle widgets, which no glyph pixel shows exactly, are checked
# on the draw data by the headless tests; the focus outline by
# focus_address.)

LOAD_TEXT=64x11+700+77  # the text of the Load File button, inside its face
widget_states() {  # ACCENT HOVER_FILL WIDGET_FILL
    xdotool mousemove --window "$window" 690 24
    wait_for_pixel 700 13 "$2"
    page $OVERLAP "$1"
    xdotool mousemove --window "$window" 732 82 mousedown 1
    pressed=0
    for _ in $(seq 25); do
        bluer_than 10 "$(echo "$1" | cut -c5-6)" $LOAD_TEXT && { pressed=1; break; }
        sleep 0.2
    done
    # Let go away from the button (no dialog opens), and wait until the
    # window has seen it.
    xdotool mousemove --window "$window" 450 24 mouseup 1
    [ $pressed = 1 ] || { echo "pressed button: its text is not white"; exit 1; }
    wait_for_pixel 692 74 "$3"
    page $CALCULATOR "$1"
}

# [SECTION] Selection fill
# Premultiplied (59, 138, 240, 96) dark and (0, 24, 60, 96) light: over the
# field's #333333 it reads #5BAAFF, over the list's #2A2A2A #55A4FF; over
# the light theme's white both read #9FB7DB.

ADDRESS_FIELD=280x26+60+66
selection() {  # GROUP_FILL FIELD_FILL ACCENT SELECTED_TEXT CHOSEN_LANGUAGE
    focus_address "$1" "$2" "$3"
    xdotool key ctrl+a
    expect "selected text" at_least 100 "$4" $ADDRESS_FIELD
    leave_fields
    xdotool mousemove --window "$window" 723 24 click 1
    expect "chosen language" at_least 100 "$5"
    leave_fields
    expect "language list closed" none_of "$5"
}

# [SECTION] Both themes

borders 1E1E1E 3A3A3A 2A2A2A
overlap_bars
page $CALCULATOR 3B8AF0
focus_address 2A2A2A 333333 3B8AF0
xdotool type --delay 20 "192.168.1.130"
widget_states 3B8AF0 3D3D3D 333333
selection 2A2A2A 333333 3B8AF0 5BAAFF 55A4FF

xdotool mousemove --window "$window" 555 24 click 1  # Light
wait_for_pixel 400 300 F5F5F5
borders F5F5F5 E0E0E0 FFFFFF
widget_states 2B7AE0 F0F0F0 FFFFFF
selection FFFFFF FFFFFF 2B7AE0 9FB7DB 9FB7DB
echo "look test passed"
