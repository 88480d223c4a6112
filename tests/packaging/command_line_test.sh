#!/bin/sh
# What the two programs answer on their own command lines: the version of the
# build, help without a window (there is no display here), and usage errors.
#
# usage: command_line_test.sh WINDOW CLI VERSION
set -u
window=$1 cli=$2 version=$3
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# program | arguments | exit status | standard output starts with | standard error starts with | why
cases="
$window|--version|0|cidrova $version||the version of the build
$window|--help|0|Usage: cidrova [FILE.csv||help without opening a window
$window|-h|0|Usage: cidrova||the short form
$window|--bogus|2||cidrova: unexpected argument '--bogus'|an unknown option is a usage error
$window|hq.csv more.csv|2||cidrova: unexpected argument 'hq.csv'|the window opens one plan
$window|-x.csv|2||cidrova: unexpected argument '-x.csv'|a file named like an option needs --
$window|--help --version|2||cidrova: unexpected argument '--version'|one option at a time
$cli|--version|0|cidrova-cli $version||the same version as the window
"
while IFS='|' read -r program args want_status want_out want_err why; do
    [ -n "$program" ] || continue
    # shellcheck disable=SC2086
    "$program" $args >"$work/out" 2>"$work/err"
    got=$?
    out=$(head -n 1 "$work/out") err=$(head -n 1 "$work/err")
    case "$out" in "$want_out"*) out_ok=1 ;; *) out_ok=0 ;; esac
    case "$err" in "$want_err"*) err_ok=1 ;; *) err_ok=0 ;; esac
    [ -n "$want_out" ] || { [ -s "$work/out" ] && out_ok=0; }
    [ -n "$want_err" ] || { [ -s "$work/err" ] && err_ok=0; }
    if [ "$got" != "$want_status" ] || [ $out_ok = 0 ] || [ $err_ok = 0 ]; then
        echo "FAIL ($why): $(basename "$program") $args: status $got, out [$out], err [$err]"
        failures=$((failures + 1))
    fi
done <<EOF_CASES
$cases
EOF_CASES

# Help that cannot be written is an error, not a silent success.
"$window" --help >/dev/full 2>"$work/err"
got=$?
if [ $got -ne 1 ] || ! grep -q "cannot write the output" "$work/err"; then
    echo "FAIL: cidrova --help >/dev/full: status $got, err [$(cat "$work/err")]"
    failures=$((failures + 1))
fi

[ $failures -eq 0 ] || exit 1
echo "command lines answer as expected"
