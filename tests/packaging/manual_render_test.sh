#!/bin/sh
# The manual pages render with man as Debian's checks render them (lintian's
# command and environment), without a single warning from groff or man; the
# NAME line is one man-db can index for apropos and whatis.
#
# usage: manual_render_test.sh PAGE...
# Exit status 77 (skipped) when man-db is not installed.
set -eu
if ! command -v man >/dev/null 2>&1 || ! command -v lexgrog >/dev/null 2>&1; then
    echo "SKIP: man-db is not installed (man, lexgrog); scripts/install-deps installs it"
    exit 77
fi
status=0
for page in "$@"; do
    for width in 80 60; do
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=$width \
            man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || warnings="$warnings (man failed)"
        if [ -n "$warnings" ]; then
            echo "FAIL: $page at $width columns:"
            echo "$warnings"
            status=1
        fi
    done
    name=$(basename "$page" .gz)
    name=${name%.1}
    if ! lexgrog "$page" | grep -q "\"$name - "; then
        echo "FAIL: $page: man-db reads no NAME line for $name: $(lexgrog "$page" 2>&1)"
        status=1
    fi
done
[ $status -eq 0 ] && echo "manual pages render cleanly: $*"
exit $status
