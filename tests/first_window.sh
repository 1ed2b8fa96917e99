#!/bin/sh
# The first window of a new user's first run, on a laptop's 1366 x 768
# screen and on 1920 x 1080 at a scale of 2 (960 x 540 for the program):
# the whole window, status bar and title bar, lies on the screen.
# Usage: first_window.sh <quillet executable>
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# One screen: its size, the scale, and the window's place and size, read
# by xdotool in the screen's own pixels.
check() {
    size=$1
    scale=$2
    mkdir -p "$work/$scale/config" "$work/$scale/data" "$work/$scale/cache"
    sh "$(dirname "$0")/with_x_server.sh" "$size" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
        XDG_CONFIG_HOME="$work/$scale/config" XDG_DATA_HOME="$work/$scale/data" XDG_CACHE_HOME="$work/$scale/cache" \
        sh -c '
        "$0" >/dev/null 2>&1 &
        pid=$!
        window=""
        for _ in $(seq 150); do
            window=$(xdotool search --onlyvisible --pid "$pid" --name "^Quillet by Brannock$" 2>/dev/null | head -n 1)
            [ -n "$window" ] && break
            sleep 0.2
        done
        [ -n "$window" ] || { kill "$pid"; echo "no window"; exit 1; }
        # The window settles where the program fits it: the same geometry
        # twice in a row.
        before=""
        for _ in $(seq 100); do
            now=$(xdotool getwindowgeometry --shell "$window")
            [ "$now" = "$before" ] && break
            before=$now
            sleep 0.1
        done
        xdotool getwindowgeometry --shell "$window"
        kill "$pid"
        ' "$program" >"$work/geometry.txt" 2>&1 || fail "$size at scale $scale: $(cat "$work/geometry.txt")"
    eval "$(grep -E '^(X|Y|WIDTH|HEIGHT)=' "$work/geometry.txt")"
    screen_width=${size%x*}
    screen_height=${size#*x}
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] && [ $((Y + HEIGHT)) -le "$screen_height" ] \
        || fail "on $size at scale $scale the window is $WIDTH x $HEIGHT at $X, $Y"
    echo "on $size at scale $scale: $WIDTH x $HEIGHT at $X, $Y"
}

check 1366x768 1
check 1920x1080 2
echo "the first window fits both screens"
