# Sourced by the end-to-end scripts: the real program under the test
# command's X server. Expects $program (the executable) and $work (a
# scratch directory); sets $pid and $window.

pid=""
scripts_dir=$(cd "$(dirname "$0")" && pwd)

# Every call of the X tools is bounded: one that waits for an answer that
# never comes (a clipboard owner that does not answer, a focus that never
# arrives, a grab of the server) fails after seconds instead of holding the
# script until CTest's timeout. timeout runs the tool itself, not these.
xdotool() { timeout 10 xdotool "$@"; }
xclip() { timeout 10 xclip "$@"; }
import() { timeout 20 import "$@"; }

fail() {
    echo "FAIL: $*"
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "the program has ended, with status $?"
    fi
    [ -n "${window:-}" ] && timeout 5 xwininfo -id "$window" 2>&1 | grep -E 'Absolute|Width|Height|Map State'
    echo "keyboard focus: $(xdotool getwindowfocus 2>&1), the window: ${window:-none}"
    grep -v XGetInputFocus "$work/err.txt" 2>/dev/null | tail -n 5
    import -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" /tmp/quillet-failed-screen.png \
        && echo "screen left in /tmp/quillet-failed-screen.png"
    exit 1
}

# Waits until the clipboard holds the expected text; prints what it held.
clipboard_is() {
    for _ in $(seq 50); do
        text=$(xclip -o -selection clipboard 2>/dev/null)
        [ "$text" = "$1" ] && return 0
        sleep 0.1
    done
    echo "clipboard: $text"
    return 1
}

# Puts a marker on the clipboard, so that clipboard_text can tell when the
# program has copied something after it. xclip's parent returns before the
# child it leaves behind owns the clipboard: until the marker reads back, a
# copy by the program could still be overwritten by it.
clipboard_mark() {
    printf 'nothing copied' | xclip -selection clipboard -i 2>/dev/null
    for _ in $(seq 50); do
        [ "$(xclip -o -selection clipboard 2>/dev/null)" = "nothing copied" ] && return 0
        sleep 0.1
    done
    fail "the clipboard does not take the marker"
}

# Waits until the clipboard offers the media type: xclip's server owns the
# clipboard only some time after it starts.
clipboard_offers() {
    for _ in $(seq 100); do
        xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qxF "$1" && return 0
        sleep 0.05
    done
    fail "the clipboard does not offer $1"
}

# What the program copied since clipboard_mark, waiting up to 10 s for it: a
# slow program (a sanitizer build, a loaded machine) copies late.
clipboard_text() {
    for _ in $(seq 100); do
        text=$(xclip -o -selection clipboard 2>/dev/null)
        [ -n "$text" ] && [ "$text" != "nothing copied" ] && break
        sleep 0.1
    done
    printf '%s\n' "$text"
}

# Waits until the window is drawn on the screen at its top left corner: a
# window shown again after Grab Screen is mapped before it is painted, and
# until then the screen shows what lay beneath.
wait_until_drawn() {
    beneath=$1
    for _ in $(seq 100); do
        here=$(import -window root -crop 1x1+4+4 +repage -depth 8 -format '%[hex:p{0,0}]' info: 2>/dev/null | cut -c1-6)
        [ -n "$here" ] && [ "$here" != "$beneath" ] && return 0
        sleep 0.1
    done
    fail "the window is not drawn on the screen"
}

# Starts the program, with its window focused at the screen's top left. It
# keeps what it remembers in the scratch directory, never in the user's.
start_program() {
    # What the screen's top left shows before the window covers it.
    beneath=$(import -window root -crop 1x1+4+4 +repage -depth 8 -format '%[hex:p{0,0}]' info: 2>/dev/null | cut -c1-6)
    mkdir -p "$work/config" "$work/data" "$work/cache"
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
        "$program" >"$work/out.txt" 2>"$work/err.txt" &
    pid=$!
    # Searched for afresh until it shows: xdotool's own waiting search gives
    # up with BadWindow when one of the toolkit's short-lived windows goes
    # while it looks at them.
    window=""
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --pid "$pid" --name "^Quillet by Brannock$" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
        sleep 0.2
    done
    [ -n "$window" ] || fail "no window"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool windowmove --sync "$window" 0 0
    # The X server hands the program its focus before any key that follows;
    # what is left to wait for is the window drawn where it now is.
    wait_until_drawn "$beneath"
}

# How many windows of the program are on the screen: the main window, and
# the copy selector's list while it is open.
windows_shown() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l
}

# Waits until the program shows the given number of windows.
wait_for_windows() {
    for _ in $(seq 100); do
        [ "$(windows_shown)" -eq "$1" ] && return 0
        sleep 0.05
    done
    fail "the program shows $(windows_shown) windows, not $1"
}

# "Copy as:" is the copy selector's label, and Alt+A gives it the keyboard;
# "CSS hex" is its ninth entry. The keys reach the program in order, each
# handled before the next, so nothing is waited for.
choose_css_hex() {
    xdotool key --window "$window" alt+a Home Down Down Down Down Down Down Down Down
}

# Prints "x y" in the window, the middle of the largest patch of the colour
# (rrggbb) that the window shows: where the picker shows a picture of that
# colour, wherever the layout puts the picker. Waits up to 5 s for it.
# Debian's Python, which has NumPy (scripts/install-deps).
find_colour() {
    for _ in $(seq 25); do
        import -window "$window" "$work/window.png" 2>/dev/null \
            && place=$(/usr/bin/python3 "$scripts_dir/find_colour.py" "$work/window.png" "$1") && [ -n "$place" ] \
            && { echo "$place"; return 0; }
        sleep 0.2
    done
    return 1
}

# Presses on the middle of the patch of the colour.
click_colour() {
    place=$(find_colour "$1") || fail "the window shows no #$1"
    xdotool mousemove --window "$window" ${place% *} ${place#* } click 1
}

# Quits with Ctrl+Q: the program must end with status 0, having written
# nothing on standard output.
quit_program() {
    xdotool key --window "$window" ctrl+q
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "Quit did not end the program"
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ -s "$work/out.txt" ] && { cat "$work/out.txt"; fail "unexpected output"; }
    echo "quit with status 0"
}
