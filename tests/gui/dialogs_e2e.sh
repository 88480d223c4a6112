#!/bin/sh
# End to end through the real GTK dialogs under Xvfb with a window manager:
# on the Supernet page, Load File opens the open dialog, a list typed into
# its location field replaces the text and is summarised on screen (the
# status line's colour shows one route or several), and Export writes
# through the save dialog exactly the bytes of the route table.
set -eu
program=$1
. "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$HOME/.config/Brenmoor/Cidrova"
printf 'theme=Dark\nip_version=V4\ncalc_mode=Supernet\nlanguage=en\n' >"$HOME/.config/Brenmoor/Cidrova/cidrova.ini"
printf '192.168.1.0/24\n192.168.2.0/24\n' >"$work/apart.txt"
printf '192.168.0.0/24\r\n192.168.1.0/24\r\n' >"$work/halves.txt"

"$program" >"$work/log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid $app_pid --name '^Cidrova$' | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/log"; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || true

# Pixels of the window near the success colour (#59A14F) or the warning
# colour (#F28E2B); the status line's anti-aliased text has some.
count() {  # count green|orange
    import -window "$window" "$work/shot.png"
    case $1 in
        green) colour='#59A14F' ;;
        orange) colour='#F28E2B' ;;
    esac
    convert "$work/shot.png" -fill black -opaque white -fuzz 12% -fill white -opaque "$colour" \
        -fuzz 0 -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:
}
wait_for() {  # wait_for green|orange: until at least 20 such pixels show
    for _ in $(seq 50); do
        [ "$(count "$1")" -ge 20 ] && return 0
        sleep 0.2
    done
    echo "no $1 status line on screen"
    return 1
}
# Drives a GTK file chooser of the app, its one visible window besides the
# main one (xdotool matches names without case, and GTK names an untitled
# dialog after the program): the location field takes the path.
dialog() {  # dialog SELECT_KEY PATH
    d=
    for _ in $(seq 100); do
        d=$(xdotool search --onlyvisible --pid $app_pid --name . 2>/dev/null | grep -vx "$window" | head -n 1 || true)
        [ -n "$d" ] && break
        sleep 0.2
    done
    [ -n "$d" ] || { echo "no file dialog"; exit 1; }
    # The dialog has no parent window, so the window manager may leave the
    # main window in front: activate the dialog until it has the focus.
    for _ in $(seq 20); do
        xdotool windowactivate "$d" 2>/dev/null || true
        sleep 0.3
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$d" ] && break
    done
    xdotool key "$1"
    sleep 0.3
    xdotool type --delay 10 "$2"
    sleep 0.3
    xdotool key Return
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# The Load File button ends 20 points from the right edge of the 800-point
# window (8 of page margin, 12 of group margin), in the heading row.
[ "$(count green)" -eq 0 ] || { echo "green before anything was loaded"; exit 1; }
click 731 82
dialog ctrl+l "$work/apart.txt"
wait_for orange
# A second file replaces the first: appended, the four lines would give
# two routes and the warning again.
click 731 82
dialog ctrl+l "$work/halves.txt"
wait_for green

# Export sits at the right of the results heading.
click 736 266
dialog ctrl+a "$work/routes.csv"
for _ in $(seq 50); do [ -s "$work/routes.csv" ] && break; sleep 0.2; done
expected=$(printf '#,Summary Route,Total Addresses\n1,192.168.0.0/23,512\n_')
actual=$(cat "$work/routes.csv"; printf _)
[ "$actual" = "$expected" ] || { echo "export wrote:"; od -c "$work/routes.csv" | head; exit 1; }
echo "dialogs end-to-end test passed"
