#!/bin/sh
# The real program under the test command's X server, driven as a user drives
# it: a pick, Copy of a code form and of a colour map, Paste of a picture and
# of HTML, Quit.
# Usage: end_to_end.sh <quillet executable>
set -u
program=$1
work=$(mktemp -d)
server=""
trap 'kill $pid $server 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/x11_program.sh"
start_program

# The start image's red patch, wherever the picker shows it.
click_colour ff0000

choose_css_hex
xdotool key --window "$window" ctrl+c
clipboard_is "#ff0000" || fail "CSS hex of the red patch was not copied"
echo "copied #ff0000"

# The next entry: the colour map with unweighted stops and the Oklab mix.
clipboard_mark
xdotool key --window "$window" Down ctrl+c
function=$(clipboard_text)
case "$function" in
    "vec3 cmap_UnweightedOklab_"*) ;;
    *) fail "no colour-map function on the clipboard: $function" ;;
esac
name=$(printf '%s\n' "$function" | head -n 1 | sed 's/^vec3 \([A-Za-z0-9_]*\)(.*/\1/')
{
    echo "#version 330"
    echo "out vec4 fragColor;"
    printf '%s\n' "$function"
    echo "void main() { fragColor = vec4($name(gl_FragCoord.x / 256.0), 1.0); }"
} >"$work/colormap.frag"
glslangValidator "$work/colormap.frag" >"$work/glslang.txt" || { cat "$work/glslang.txt"; fail "the copied function does not compile"; }
echo "copied $name, compiles"

# Offers a file on the clipboard as the media type, presses Ctrl+V, picks in
# the middle of the picture of one colour (rrggbb) and copies with the keys
# given.
paste_and_pick() {
    kill $server 2>/dev/null
    # In the foreground, so that it can be ended with the test.
    xclip -quiet -selection clipboard -t "$1" -i "$2" 2>/dev/null &
    server=$!
    clipboard_offers "$1"
    xdotool key --window "$window" ctrl+v
    # Waits until the picker shows the pasted colour; the X server keeps
    # the click before the keys that follow it.
    click_colour "$3"
    shift 3
    xdotool key --window "$window" "$@"
}

# Paste a picture of one colour, pick from it, copy its hex form.
convert -size 40x30 "xc:#12ab34" "$work/paste.png"
# Back to "CSS hex".
choose_css_hex
paste_and_pick image/png "$work/paste.png" 12ab34 ctrl+c
clipboard_is "#12ab34" || fail "the pasted picture is not what the picker shows"
echo "pasted a picture, picked #12ab34"

# Paste HTML as a browser puts it on the clipboard: UTF-8 text around an
# inline PNG of another colour.
convert -size 40x30 "xc:#5a3cc8" "$work/inline.png"
{
    printf '<meta charset="utf-8"><p>Caf\303\251 \342\200\224 na\303\257ve</p>'
    printf '<img alt="\303\251t\303\251" src="data:image/png;base64,%s">' "$(base64 -w 76 "$work/inline.png")"
} >"$work/paste.html"
paste_and_pick text/html "$work/paste.html" 5a3cc8 ctrl+c
clipboard_is "#5a3cc8" || fail "the picture of the pasted HTML is not what the picker shows"
echo "pasted HTML, picked #5a3cc8"

quit_program
echo "1 passed, 0 failed"
