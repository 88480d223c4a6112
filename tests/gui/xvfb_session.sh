# Sourced by the end-to-end scripts: starts a private Xvfb server with the
# openbox window manager, a scratch folder $work and an empty home, and
# cleans everything up on exit. Sets DISPLAY and HOME.
work=$(mktemp -d)
wm_pid= xvfb_pid= app_pid=
trap 'kill $app_pid $wm_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5

export HOME="$work/home" XDG_CONFIG_HOME= LANGUAGE= LC_ALL=C LC_MESSAGES= LANG=C
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# The caches under the scratch home (an empty XDG_CACHE_HOME would leave
# the graphics driver without its shader cache).
unset XDG_CACHE_HOME
mkdir -p "$HOME"
