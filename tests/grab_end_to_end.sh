#!/bin/sh
# Grab Screen in the real program under the test command's X server: the
# root window shows a pattern of 64 colours, Quillet takes a picture of the
# screen (hiding itself first), and a pick at each of several places of the
# picker copies the colour that the screen has at the place the picker
# shows there. Points under the window prove that it was not in the picture.
# Usage: grab_end_to_end.sh <quillet executable>
set -u
program=$1
work=$(mktemp -d)
holder=""
trap 'kill $pid $holder 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/x11_program.sh"

# 8 x 8 blocks: red grows to the right, green downwards, blue alternates.
size=$(xdpyinfo 2>/dev/null | sed -n 's/.*dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
[ -n "$size" ] || size=1280x1024
width=${size%x*}
height=${size#*x}
convert -size 8x8 xc: -depth 8 -channel R -fx 'i/7' -channel G -fx 'j/7' -channel B -fx '(i+j)%2' +channel \
    -filter point -resize "${size}!" "$work/pattern.png"
# A connection held open for the whole test: when its last client leaves, the
# X server resets and the root goes back to black, which happens between
# display's exit and the next client whenever nothing else is connected.
xprop -root -spy >/dev/null 2>&1 &
holder=$!
# display sets the root window's background and exits with status 1 all the
# same; the picks below tell whether the screen shows the pattern.
display -window root "$work/pattern.png" 2>/dev/null

start_program
choose_css_hex

visible() {
    xdotool search --onlyvisible --pid "$pid" --name "^Quillet by Brannock$" >/dev/null 2>&1
}
# Typed as the keyboard types, not sent to the window: with --window, xdotool
# sends each key event through XTest while the window has the focus and as a
# synthetic event once it has not, so a release that comes after Grab Screen
# has hidden the window never reaches the X server's keyboard. G then stays
# down there and repeats, and every repeat grabs the screen again while the
# script picks and copies.
xdotool key ctrl+g
# The window goes while the picture is taken and comes back with it; a slow
# build (the sanitizer pass) takes its time.
for _ in $(seq 100); do visible || break; sleep 0.05; done
visible && fail "the window did not go off the screen"
for _ in $(seq 200); do visible && break; sleep 0.1; done
visible || fail "the window did not come back"
# The pattern's top left block is black; the window's menu bar is not.
wait_until_drawn 000000

# The picker shows the whole screen: block (i, j) of the pattern shows as a
# patch of its colour, found in a picture of the window wherever the layout
# puts the picker. Blocks of black or white would be lost among the window's
# own text and lines, and the pattern has neither among these.
checked=0
for block in "1 0" "3 2" "6 5" "2 4" "7 7" "0 3"; do
    i=${block% *}
    j=${block#* }
    sx=$(( (2 * i + 1) * width / 16 ))
    sy=$(( (2 * j + 1) * height / 16 ))
    want=$(convert "$work/pattern.png" -format "#%[hex:p{$sx,$sy}]" info: | tr 'A-F' 'a-f')
    clipboard_mark
    click_colour "${want#\#}"
    xdotool key --window "$window" ctrl+c
    got=$(clipboard_text)
    [ "$got" = "$want" ] || fail "block ($i, $j): the picker shows $got, the screen has $want"
    echo "block ($i, $j): $got"
    checked=$((checked + 1))
done

quit_program
echo "grabbed the screen, $checked places as the screen shows them"
echo "1 passed, 0 failed"
