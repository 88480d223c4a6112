#!/bin/sh
# The generated desktop entry and AppStream metainfo: clean for
# desktop-file-validate and 'appstreamcli validate --no-net' (not one error,
# warning, hint or note), and translated into every language of app/lang.
#
# usage: desktop_files_test.sh DESKTOP_ENTRY METAINFO LANG_DIR
# Exit status 77 (skipped) when a validator is not installed.
set -eu
desktop=$1 metainfo=$2 lang_dir=$3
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

# Every language but English, under the locale name the desktop uses.
languages=$(cd "$lang_dir" && ls -- *.lang | sed -e 's/\.lang$//' -e '/^en$/d' -e 's/^no$/nb/' \
    -e 's/^zh_cn$/zh_CN/' -e 's/^zh_tw$/zh_TW/')
for key in GenericName Comment Keywords; do
    for locale in $languages; do
        grep -q "^$key\[$locale\]=." "$desktop" || { echo "FAIL: no $key[$locale] in $desktop"; status=1; }
    done
done
for locale in $languages; do
    grep -q "<summary xml:lang=\"$locale\">" "$metainfo" || { echo "FAIL: no summary for $locale in $metainfo"; status=1; }
    grep -q "<keyword xml:lang=\"$locale\">" "$metainfo" || { echo "FAIL: no keywords for $locale in $metainfo"; status=1; }
done

if [ $status -ne 0 ]; then exit 1; fi
if [ -n "$skipped" ]; then
    echo "SKIP: not installed:$skipped; scripts/install-deps installs them"
    exit 77
fi
echo "desktop entry and metainfo are clean and translated"
