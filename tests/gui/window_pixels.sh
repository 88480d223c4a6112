# Sourced by the end-to-end scripts after xvfb_session.sh: starts the window
# program and reads the colours of its pixels from screenshots.

start_window() {  # start_window PROGRAM: sets $app_pid and $window
    "$1" >"$work/log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --class brenmoor-cidrova | head -n 1)
    [ -n "$window" ] || { echo "no window"; cat "$work/log"; exit 1; }
}

pixel() {  # pixel X Y -> hex colour of the window at that point
    import -window "$window" "$work/shot.png"
    convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}
poll_pixel() {  # X Y COLOUR [TRIES]: looks up to TRIES (50) times, 0.2 s apart
    for _ in $(seq "${4:-50}"); do
        [ "$(pixel "$1" "$2")" = "$3" ] && return 0
        sleep 0.2
    done
    return 1
}
wait_for_pixel() {  # X Y COLOUR
    poll_pixel "$@" && return 0
    echo "pixel ($1,$2) is $(pixel "$1" "$2"), expected $3"
    return 1
}

count_pixels() {  # COLOUR [WxH+X+Y]: pixels of exactly that colour in the window, or in that part of it
    import -window "$window" "$work/shot.png"
    convert "$work/shot.png" -crop "${2:-10000x10000+0+0}" +repage -fill black +opaque "#$1" \
        -fill white -opaque "#$1" -format '%[fx:int(mean*w*h)]' info:
}
