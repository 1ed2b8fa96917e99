#!/bin/sh
# quillet --pick and Edit > Pick from Screen in the real program under the
# test command's X server, whose root window shows noise: every pixel its
# own colour, so a pick one pixel off is caught. The pointer and the keys
# come from xdotool, as from the user; the clipboard is read with xclip.
# Usage: pick_end_to_end.sh <quillet executable>
set -u
program=$1
work=$(mktemp -d)
holder=""
trap 'kill $pid $holder 2>/dev/null; pkill -f "$program --pick" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/x11_program.sh"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

size=$(xdpyinfo 2>/dev/null | sed -n 's/.*dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
[ -n "$size" ] || size=1280x1024
width=${size%x*}
height=${size#*x}
noise="$work/noise.png"
convert -size "$size" xc: -seed 46 +noise Random -depth 8 "$noise"
# A connection held open for the whole test: when its last client leaves,
# the X server resets and the root goes back to black.
xprop -root -spy >/dev/null 2>&1 &
holder=$!
display -window root "$noise" 2>/dev/null

# The colour the mean of the size x size square about (x, y) has, as a
# pick takes it: each channel's sum over the pixels inside the screen,
# rounded to nearest; "r g b".
mean_at() {
    x=$1 y=$2 n=$3
    half=$((n / 2))
    convert "$noise" -crop "${n}x${n}+$((x - half))+$((y - half))" +repage -depth 8 txt:- | awk '
        NR > 1 { gsub(/[(),:]/, " "); r += $3; g += $4; b += $5; count++ }
        END { printf "%d %d %d\n", int((r + int(count / 2)) / count), int((g + int(count / 2)) / count), int((b + int(count / 2)) / count) }'
}
hex_at() {
    set -- $(mean_at "$1" "$2" "${3:-1}")
    printf '#%02x%02x%02x' "$1" "$2" "$3"
}
vec3_at() {
    set -- $(mean_at "$1" "$2" 1)
    awk -v r="$1" -v g="$2" -v b="$3" 'BEGIN { printf "vec3(%.2f, %.2f, %.2f)", r / 255, g / 255, b / 255 }'
}

overlay_shown() {
    xdotool search --onlyvisible --name "^Quillet: Pick from Screen$" >/dev/null 2>&1
}

# Starts quillet --pick with the arguments given, the pointer at (x, y),
# and waits until the frozen screen shows.
start_pick() {
    x=$1 y=$2
    shift 2
    xdotool mousemove "$x" "$y"
    timeout 60 "$program" --pick "$@" >"$work/pick.out" 2>"$work/pick.err" &
    pick=$!
    for _ in $(seq 300); do
        overlay_shown && return 0
        kill -0 "$pick" 2>/dev/null || { cat "$work/pick.err"; fail "the pick ended before its screen showed"; }
        sleep 0.05
    done
    fail "the frozen screen did not show"
}

# Waits for the pick to end; its status in $status, its output in $out.
end_pick() {
    wait "$pick"
    status=$?
    out=$(cat "$work/pick.out")
}

checked=0
passed() {
    echo "$1"
    checked=$((checked + 1))
}

# Clicks: exact pixels, the corners among them.
for point in "321 123" "0 0" "$((width - 1)) 0" "0 $((height - 1))" "$((width - 1)) $((height - 1))" "777 555"; do
    x=${point% *}
    y=${point#* }
    start_pick "$x" "$y"
    xdotool click 1
    end_pick
    want=$(hex_at "$x" "$y")
    [ "$status" -eq 0 ] || fail "a click at ($x, $y): status $status"
    [ "$out" = "$want" ] || fail "a click at ($x, $y) printed $out, the screen has $want"
done
passed "clicks at six places, the four corners among them: each the pixel under the pointer"

# The arrow keys, one pixel and ten with Shift, then Space; in vec3.
start_pick 500 400 --format vec3
xdotool key Right Right Right Down shift+Right
xdotool key space
end_pick
want=$(vec3_at 513 401)
[ "$status" -eq 0 ] && [ "$out" = "$want" ] || fail "arrows and Space: status $status, printed $out, want $want"
passed "arrows and Space, --format vec3: $out"

# The 5 x 5 average, and [ ] as the keys change it: 9 then back to 5.
start_pick 640 300 --average 5
xdotool key bracketright bracketleft Return
end_pick
want=$(hex_at 640 300 5)
[ "$status" -eq 0 ] && [ "$out" = "$want" ] || fail "--average 5: status $status, printed $out, want $want"
[ "$out" != "$(hex_at 640 300)" ] || fail "--average 5 gave the pixel's own colour"
passed "--average 5: $out, the mean of 25 pixels"

# Escape: status 2, nothing printed, the clipboard as it was.
clipboard_mark
start_pick 100 100 --copy
xdotool key Escape
end_pick
[ "$status" -eq 2 ] || fail "Escape: status $status"
[ -z "$out" ] || fail "Escape printed $out"
[ "$(xclip -o -selection clipboard 2>/dev/null)" = "nothing copied" ] || fail "Escape changed the clipboard"
passed "Escape: status 2, nothing printed, the clipboard kept"

# --copy: the colour on the clipboard after Quillet has ended, until
# something else is copied; then the process that held it is gone.
start_pick 900 700 --copy --no-newline
xdotool click 1
end_pick
want=$(hex_at 900 700)
[ "$status" -eq 0 ] && [ "$out" = "$want" ] || fail "--copy: status $status, printed $out"
[ "$(wc -c <"$work/pick.out")" -eq 7 ] || fail "--no-newline printed $(wc -c <"$work/pick.out") bytes"
kill -0 "$pick" 2>/dev/null && fail "the pick's own process is still there"
clipboard_is "$want" || fail "the clipboard does not hold $want after the pick has ended"
clipboard_mark
for _ in $(seq 100); do
    pgrep -f "$program --pick --copy" >/dev/null || break
    sleep 0.05
done
pgrep -f "$program --pick --copy" >/dev/null && fail "the clipboard's keeper stays after another copy"
passed "--copy: $want on the clipboard after the pick ended, kept until another copy"

# The history: the picks above, newest first, in the shared store.
history="$XDG_DATA_HOME/Brannock/Quillet/history.json"
[ -f "$history" ] || fail "no history in $history"
first=$(/usr/bin/python3 -c '
import json, sys
colours = json.load(open(sys.argv[1]))["colors"]
print(len(colours), "#%02x%02x%02x" % tuple(round(c * 255) for c in colours[0]))' "$history")
[ "$first" = "9 $want" ] || fail "the history holds $first, not 9 picks the newest $want"
passed "the history: 9 picks, the newest $want"

# At scale 2: a device pixel of its own under the pointer, at odd places
# and at the far corner.
for point in "301 203" "$((width - 1)) $((height - 1))"; do
    x=${point% *}
    y=${point#* }
    QT_SCALE_FACTOR=2 start_pick "$x" "$y"
    xdotool click 1
    end_pick
    want=$(hex_at "$x" "$y")
    [ "$status" -eq 0 ] && [ "$out" = "$want" ] || fail "at scale 2, ($x, $y): status $status, printed $out, want $want"
done
passed "at QT_SCALE_FACTOR=2: device pixels (301, 203) and the far corner"

# Errors: status 1 and the reason, at once, with or without --copy: a
# format that is none, and no display to freeze.
timeout 20 "$program" --pick --format rgb >"$work/pick.out" 2>"$work/pick.err"
status=$?
[ "$status" -eq 1 ] && grep -q 'no format "rgb"' "$work/pick.err" || fail "--format rgb: status $status, $(cat "$work/pick.err")"
for copy in "" --copy; do
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$program" --pick $copy >"$work/pick.out" 2>"$work/pick.err"
    status=$?
    [ "$status" -eq 1 ] && grep -q 'cannot pick from the screen: no display' "$work/pick.err" && [ ! -s "$work/pick.out" ] \
        || fail "no display $copy: status $status, $(tail -n 1 "$work/pick.err")"
done
passed "errors: status 1 and the reason (an unknown format; no display, with and without --copy)"

# The window's Edit > Pick from Screen (Ctrl+Shift+G): the window goes, the
# screen freezes, a click makes the current colour, the window comes back.
start_program
choose_css_hex
xdotool key ctrl+shift+g
for _ in $(seq 300); do overlay_shown && break; sleep 0.05; done
overlay_shown || fail "Pick from Screen showed no frozen screen"
window_viewable() {
    timeout 5 xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'
}
window_viewable && fail "the window stayed on the screen"
xdotool mousemove 1000 900 click 1
for _ in $(seq 200); do
    window_viewable && break
    sleep 0.05
done
window_viewable || fail "the window did not come back"
overlay_shown && fail "the frozen screen stayed"
clipboard_mark
xdotool key --window "$window" ctrl+c
got=$(clipboard_text)
want=$(hex_at 1000 900)
[ "$got" = "$want" ] || fail "the window's pick copied $got, the screen has $want"
quit_program
passed "Edit > Pick from Screen: $got is the window's colour"

echo "$checked passed, 0 failed"
