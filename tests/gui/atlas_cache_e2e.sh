#!/bin/sh
# The font atlas taken from the cache folder draws the same window as the
# atlas built from the fonts: in both themes and in languages of four
# scripts, a first start (empty cache) and a second start (the atlas read
# back) must give screenshots without a single different pixel.
set -eu
program=$1
. "$(dirname "$0")/xvfb_session.sh"
. "$(dirname "$0")/window_pixels.sh"
settings="$HOME/.config/Brenmoor/Cidrova/cidrova.ini"
cache="$HOME/.cache/cidrova"
mkdir -p "$(dirname "$settings")"

# Distinct colours in a screenshot: a window not drawn yet has one or two.
colours() { convert "$1" -format %k info:; }
# A screenshot of the drawn window once two in a row agree (the first frames
# have been drawn; a slow build may take seconds for them).
settled_shot() {  # FILE
    import -window "$window" "$1"
    for _ in $(seq 100); do
        sleep 0.3
        import -window "$window" "$work/again.png"
        if [ "$(colours "$work/again.png")" -gt 16 ] &&
            [ "$(compare -metric AE "$1" "$work/again.png" null: 2>&1 || true)" = 0 ]; then
            return 0
        fi
        mv "$work/again.png" "$1"
    done
    echo "the window does not settle"
    exit 1
}
run_once() {  # FILE
    start_window "$program"
    settled_shot "$1"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

failed=0
for theme in Dark Light; do
    for lang in th zh_cn el vi; do
        printf 'theme=%s\nip_version=V4\ncalc_mode=Calculator\nlanguage=%s\n' "$theme" "$lang" >"$settings"
        rm -rf "$cache"
        run_once "$work/built.png"
        ls "$cache"/atlas-*.bin >/dev/null 2>&1 || { echo "$theme $lang: no atlas in $cache"; failed=1; continue; }
        # The settings are written on exit; the same ones again.
        printf 'theme=%s\nip_version=V4\ncalc_mode=Calculator\nlanguage=%s\n' "$theme" "$lang" >"$settings"
        run_once "$work/cached.png"
        differ=$(compare -metric AE "$work/built.png" "$work/cached.png" null: 2>&1 || true)
        if [ "$differ" = 0 ]; then
            echo "$theme $lang: identical"
        else
            echo "$theme $lang: $differ pixels differ"
            failed=1
        fi
    done
done
exit $failed
