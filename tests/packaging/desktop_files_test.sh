#!/bin/sh
# The generated desktop entry and AppStream metainfo: clean for
# desktop-file-validate and 'appstreamcli validate --no-net' (not one error,
# warning, hint or note), translated into every language of text/lang, and
# with screenshots that are the pictures shipped in SCREENSHOT_DIR, at their
# real sizes.
#
# usage: desktop_files_test.sh DESKTOP_ENTRY METAINFO LANG_DIR SCREENSHOT_DIR
# Exit status 77 (skipped) when a validator is not installed.
set -eu
desktop=$1 metainfo=$2 lang_dir=$3 screenshot_dir=$4
status=0 skipped=""

if command -v desktop-file-validate >/dev/null 2>&1; then
    report=$(desktop-file-validate "$desktop" 2>&1) || status=1
    if [ -n "$report" ]; then echo "FAIL: desktop-file-validate:"; echo "$report"; status=1; fi
else
    skipped="$skipped desktop-file-validate (desktop-file-utils)"
fi

if command -v appstreamcli >/dev/null 2>&1; then
    report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || status=1
    if [ "$report" != "✔ Validation was successful." ] && [ "$report" != "Validation was successful." ]; then
        echo "FAIL: appstreamcli validate --no-net:"; echo "$report"; status=1
    fi
else
    skipped="$skipped appstreamcli (appstream)"
fi

# Every language but English, under the locale name the desktop uses
# (Norwegian Bokmål as nb, a region in upper case: zh_CN).
languages=$(cd "$lang_dir" && ls -- *.lang | sed -e 's/\.lang$//' -e '/^en$/d' -e 's/^no$/nb/' \
    -e 's/_\(.*\)$/_\U\1/')
for key in GenericName Comment Keywords; do
    for locale in $languages; do
        grep -q "^$key\[$locale\]=." "$desktop" || { echo "FAIL: no $key[$locale] in $desktop"; status=1; }
    done
done
for locale in $languages; do
    grep -q "<summary xml:lang=\"$locale\">" "$metainfo" || { echo "FAIL: no summary for $locale in $metainfo"; status=1; }
    grep -q "<keyword xml:lang=\"$locale\">" "$metainfo" || { echo "FAIL: no keywords for $locale in $metainfo"; status=1; }
done

# width and height of a PNG file, from its header
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'; }
images=$(grep -o '<image [^>]*>[^<]*</image>' "$metainfo" || true)
[ -n "$images" ] || { echo "FAIL: no screenshots in $metainfo"; status=1; }
echo "$images" | while read -r image; do
    [ -n "$image" ] || continue
    file=$(echo "$image" | sed 's|.*/\([^/<]*\)</image>|\1|')
    width=$(echo "$image" | sed -n 's/.*width="\([0-9]*\)".*/\1/p')
    height=$(echo "$image" | sed -n 's/.*height="\([0-9]*\)".*/\1/p')
    if [ ! -f "$screenshot_dir/$file" ]; then
        echo "FAIL: the screenshot $file is not in $screenshot_dir"; exit 1
    fi
    if [ "$(png_size "$screenshot_dir/$file")" != "$width $height" ]; then
        echo "FAIL: $file is $(png_size "$screenshot_dir/$file"), the metainfo says $width $height"; exit 1
    fi
done || status=1

if [ $status -ne 0 ]; then exit 1; fi
if [ -n "$skipped" ]; then
    echo "SKIP: not installed:$skipped; scripts/install-deps installs them"
    exit 77
fi
echo "desktop entry and metainfo are clean and translated"
