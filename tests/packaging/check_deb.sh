#!/bin/bash
# Checks the built Debian package as a user's machine would get it: lintian
# reports no error and no warning; the package holds both programs, the icon
# at every size, the desktop entry, the metainfo, the manual pages and the
# completion; its dependencies are computed from the programs and name the
# fonts; and the files it installs work where they are installed (unpacked
# into a scratch root): the programs run, the pages render, the entry and the
# metainfo validate, and bash-completion finds the completion there.
#
# usage: check_deb.sh PACKAGE.deb     (run by `make test` after `make deb`)
set -eu
deb=$1
here=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$here/../.." && pwd)
version=$(dpkg-deb -f "$deb" Version)
failures=0 skipped=""
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if command -v lintian >/dev/null 2>&1; then
    echo "lintian $deb:"
    # Informational tags are shown as well; errors and warnings fail.
    lintian --info --display-info --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
else
    skipped="$skipped lintian"
fi

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
for path in /usr/bin/cidrova /usr/bin/cidrova-cli \
    /usr/share/applications/brenmoor-cidrova.desktop \
    /usr/share/metainfo/com.brenmoor.cidrova.metainfo.xml \
    /usr/share/man/man1/cidrova.1.gz /usr/share/man/man1/cidrova-cli.1.gz \
    /usr/share/bash-completion/completions/cidrova-cli \
    /usr/share/doc/cidrova/copyright /usr/share/doc/cidrova/changelog.gz; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
for size in 16 22 24 32 48 64 128 256; do
    grep -qxF "/usr/share/icons/hicolor/${size}x$size/apps/brenmoor-cidrova.png" <<<"$contents" ||
        fail "the package lacks the ${size}x$size icon"
done

depends=$(dpkg-deb -f "$deb" Depends) recommends=$(dpkg-deb -f "$deb" Recommends)
names() { tr ',|' '\n\n' <<<"$1" | awk '{ print $1 }'; }
# Libraries found by dh_shlibdeps in the programs, and the fonts of the window.
for package in libc6 libstdc++6 libglfw3 libgtk-3-0 libfreetype6 libfontconfig1 libstb0 \
    fonts-inter fonts-jetbrains-mono fonts-dejavu-core; do
    names "$depends" | grep -qxF "$package" || fail "Depends lacks $package: $depends"
done
for package in fonts-noto-cjk fonts-thai-tlwg fonts-symbola; do
    names "$recommends" | grep -qxF "$package" || fail "Recommends lacks $package: $recommends"
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
share=$unpacked/usr/share

[ "$("$unpacked/usr/bin/cidrova-cli" --version)" = "cidrova-cli $version" ] ||
    fail "cidrova-cli --version does not say $version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/cidrova" --version)" = "cidrova $version" ] ||
    fail "cidrova --version does not say $version"

run_check() {  # run_check SCRIPT ARGS...: a test script on the installed files
    local status=0
    "$@" || status=$?
    case $status in
        0) ;;
        77) skipped="$skipped $(basename "$1")" ;;
        *) fail "$(basename "$1") on the installed files" ;;
    esac
}
run_check "$here/manual_render_test.sh" "$share/man/man1/cidrova-cli.1.gz" "$share/man/man1/cidrova.1.gz"
run_check "$here/desktop_files_test.sh" "$share/applications/brenmoor-cidrova.desktop" \
    "$share/metainfo/com.brenmoor.cidrova.metainfo.xml" "$root_dir/text/lang" "$share/doc/cidrova/screenshots"

# bash-completion loads the completion on demand from the folder it is
# installed in, found here through XDG_DATA_DIRS.
loader=/usr/share/bash-completion/bash_completion
if [ -r "$loader" ]; then
    got=$(XDG_DATA_DIRS=$share bash --norc --noprofile -c '
        . "$1"; . "$2"
        _completion_loader cidrova-cli
        complete_line "cidrova-cli su"' _ "$loader" "$here/complete.sh")
    [ "$got" = summarise ] || fail "'cidrova-cli su<Tab>' with the installed completion gives [$got]"
else
    skipped="$skipped bash-completion"
fi

if [ $failures -gt 0 ]; then
    echo "$failures checks of $deb failed"
    exit 1
fi
[ -z "$skipped" ] || echo "SKIP: not installed:$skipped; scripts/install-deps installs them"
echo "$deb: every check passed"
