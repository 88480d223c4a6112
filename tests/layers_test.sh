#!/bin/sh
# The library boundaries the tree promises (README: How the code is laid
# out), checked on the sources and on the build's compile commands:
#   - core/, plan/, text/, io/ and app/model/ include no ImGui, GLFW or GTK
#     header;
#   - each layer includes only its own headers and those of the layers below
#     it (core < plan < text < io < app/model);
#   - cidrova-cli is compiled with no include root under app/.
# usage: layers_test.sh SOURCE_DIR BUILD_DIR
set -eu
src=$1
build=$2
failed=0

fail() {
    echo "$1"
    failed=1
}

# Lines `#include ...` of the sources under a folder that match a pattern.
includes() {  # FOLDER PATTERN
    grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)" "$src/$1" \
        --include='*.cpp' --include='*.hpp' --include='*.inc' || true
}

for folder in core plan text io app/model; do
    found=$(includes "$folder" 'imgui|GLFW/|gtk/|gdk/|fontconfig/|ft2build|freetype')
    [ -z "$found" ] || fail "window or platform headers under $folder/:
$found"
done

found=$(includes core 'plan/|text/|io/|model/|platform/|widgets/|app\.hpp')
[ -z "$found" ] || fail "core/ reaches above itself:
$found"
found=$(includes plan 'text/|io/|model/|platform/|widgets/|app\.hpp')
[ -z "$found" ] || fail "plan/ reaches above itself:
$found"
found=$(includes text 'io/|model/|platform/|widgets/|app\.hpp')
[ -z "$found" ] || fail "text/ reaches above itself:
$found"
found=$(includes io 'model/|platform/|widgets/|app\.hpp')
[ -z "$found" ] || fail "io/ reaches above itself:
$found"
found=$(includes app/model 'platform/|widgets/|app\.hpp|fonts|probe|theme')
[ -z "$found" ] || fail "app/model/ reaches into the window:
$found"
found=$(includes cli 'app\.hpp|widgets/|model/|fonts|probe|theme|platform/')
[ -z "$found" ] || fail "cli/ includes window code:
$found"

commands="$build/compile_commands.json"
if [ -f "$commands" ]; then
    # The entries of cli/src: their include roots (-I, -isystem) under app/.
    roots=$(grep -B1 "\"file\": \"[^\"]*/cli/src/" "$commands" | grep -oE "(-I|-isystem )[^ \"]*" | grep "/app" || true)
    [ -z "$roots" ] || fail "cidrova-cli is compiled with include roots under app/:
$roots"
else
    fail "no $commands"
fi

[ $failed -eq 0 ] && echo "layer boundaries hold"
exit $failed
