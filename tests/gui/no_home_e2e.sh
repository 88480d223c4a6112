#!/bin/sh
# Without a home folder the window program writes nothing anywhere: the real
# program under Xvfb, started with HOME and every XDG_* variable unset in an
# empty working folder, used (an address typed, another page and the light
# theme chosen, fonts built) and closed through the window manager, traced
# by strace. No file may be opened for writing, created, renamed, linked or
# removed outside /dev and /proc, and the working folder stays empty.
#
# The same session with a home folder first shows that the trace sees the
# program's writes: there the settings file is written (a temporary file
# renamed over it) and the font atlas cached, both under that home.
#
# The OpenGL driver keeps a shader cache of its own, found through the
# password database when HOME is unset; it is pointed at a scratch folder,
# the one place besides /dev and /proc the driver may write.
#
# usage: no_home_e2e.sh PROGRAM
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
command -v strace >/dev/null 2>&1 || { echo "strace is not installed (scripts/install-deps check installs it)"; exit 1; }
. "$(dirname "$0")/xvfb_session.sh"
# shellcheck disable=SC2154  # $work: the scratch folder of xvfb_session.sh
driver_cache=$work/driver-cache
mkdir -p "$driver_cache"
# LeakSanitizer (the sanitizer build) cannot run under a tracer; the
# sanitizer build's other tests look for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS

# The system calls that create, change or remove a path, and open (only
# those with a flag that writes count).
calls=open,openat,creat,truncate,rename,renameat,renameat2,mkdir,mkdirat,link,linkat,symlink,symlinkat,unlink,unlinkat,rmdir

# session NAME [VAR=VALUE...]: the traced window program, started in
# $work/NAME/cwd with the environment less HOME and XDG_*, plus the given
# variables; used and closed. Its trace is in $work/NAME/trace.*.
session() {
    name=$1
    shift
    dir=$work/$name
    mkdir -p "$dir/cwd"
    (
        cd "$dir/cwd"
        for v in $(env | sed -n 's/^\(XDG_[A-Za-z0-9_]*\)=.*/\1/p'); do unset "$v"; done
        unset HOME
        exec env "$@" MESA_SHADER_CACHE_DIR="$driver_cache" \
            strace -f -ff --seccomp-bpf -y -o "$dir/trace" -e trace="$calls" "$program"
    ) >"$dir/log" 2>&1 &
    tracer=$! app_pid=$!
    window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^Cidrova$' 2>/dev/null | head -n 1) || true
        [ -z "$window" ] && kill -0 "$tracer" 2>/dev/null || break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "$name: no window"; cat "$dir/log"; exit 1; }
    # strace would leave the program running if it were ended first.
    app_pid="$app_pid $(xdotool getwindowpid "$window")"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool mousemove --window "$window" 200 78 click 1
    xdotool type --delay 40 "192.168.1.130"
    # Control+3, the Supernet page; the Light segment of the toolbar.
    xdotool keydown ctrl+3; sleep 0.3; xdotool keyup ctrl+3
    xdotool mousemove --window "$window" 555 24 click 1
    sleep 1
    xdotool key alt+F4
    # strace ends when the program has, with its status.
    status=0
    wait "$tracer" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || { echo "$name: the program ended with status $status"; cat "$dir/log"; exit 1; }
}

# writes NAME: one line per path the traced session wrote to, created,
# renamed, linked or removed (both paths of a rename), as the trace names it.
writes() {
    cat "$work/$1"/trace.* | awk '
        /^(open|openat)\(/ && !/O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND/ { next }
        /^[a-z0-9]+\(/ {
            line = $0
            sub(/\) = .*$/, "", line)  # the result, which -y follows with a path too
            while (match(line, /"([^"\\]|\\.)*"/)) {
                print substr(line, RSTART + 1, RLENGTH - 2)
                line = substr(line, RSTART + RLENGTH)
            }
        }'
}

# With a home: the settings file, through its temporary file, and the atlas.
session home HOME="$work/home/user"
home_writes=$(writes home)
settings="$work/home/user/.config/Brenmoor/Cidrova/cidrova.ini"
if ! printf '%s\n' "$home_writes" | grep -qxF "$settings"; then
    echo "the trace of the session with a home shows no write of $settings:"
    printf '%s\n' "$home_writes"
    exit 1
fi
printf '%s\n' "$home_writes" | grep -q "^$work/home/user/.cache/cidrova/" ||
    { echo "the trace of the session with a home shows no write of the font atlas cache:"; printf '%s\n' "$home_writes"; exit 1; }
[ "$(cat "$settings")" = "$(printf 'theme=Light\nip_version=V4\ncalc_mode=Supernet\nlanguage=en\ncloud=none')" ] ||
    { echo "the session with a home saved: $(cat "$settings")"; exit 1; }

# Without one: nothing outside /dev, /proc and the driver's cache.
session none
found=$(writes none | grep -v -e '^/dev/' -e '^/proc/' -e "^$driver_cache/" -e "^$driver_cache\$" |
    awk '!seen[$0]++' || true)
if [ -n "$found" ]; then
    echo "without a home folder the program wrote to:"
    printf '%s\n' "$found"
    echo "(the calls:)"
    grep -h -F -e "$(printf '%s\n' "$found" | head -n 1)" "$work/none"/trace.* | head -n 5
    exit 1
fi
leftover=$(ls -A "$work/none/cwd")
[ -z "$leftover" ] || { echo "without a home folder the program left in its working folder: $leftover"; exit 1; }
echo "without a home folder nothing was written ($(writes none | wc -l) writes, all to /dev, /proc or the driver's cache)"
