#!/bin/sh
# Grab Screen on Wayland with the real desktop portal: a headless sway session
# whose background is a pattern, PipeWire, xdg-desktop-portal with its wlr
# (screenshots) and gtk (access) backends, and the real main window grabbing
# the screen (tests/wayland_grab.cpp); then quillet --pick's command over
# noise, on one output and on two at scales 1 and 2 (tests/wayland_pick.cpp).
# grim's picture of the session is checked first each time, so that a broken
# session is told apart from a broken grab.
# sway will not run as root: run as root, the session runs as the system user
# quillet-test, made here when there is none.
# Usage: wayland_end_to_end.sh <directory of wayland_grab, wayland_pick and the data files>
set -u
bin=$1
user=quillet-test

fail() {
    echo "FAIL: $*"
    exit 1
}

for tool in sway pipewire grim dbus-run-session convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps)"
done
portal=$(for p in /usr/libexec/xdg-desktop-portal /usr/lib/xdg-desktop-portal; do [ -x "$p" ] && echo "$p"; done | head -n 1)
[ -n "$portal" ] || fail "xdg-desktop-portal is not installed"

# What the unprivileged user runs must be where that user can read it.
work=$(mktemp -d /tmp/quillet-wayland.XXXXXX)
trap 'rm -rf "$work"; rm -f /tmp/out.png' EXIT
cp "$bin/wayland_grab" "$bin/wayland_pick" "$bin/default.png" "$bin/brannock.ico" "$bin/gradientpreview.frag" "$work/"
convert -size 8x8 xc: -depth 8 -channel R -fx 'i/7' -channel G -fx 'j/7' -channel B -fx '(i+j)%2' +channel \
    -filter point -resize '800x600!' "$work/pattern.png"
# Noise for the pick from the screen: every pixel its own colour, on an
# output at scale 1 and one at scale 2 (300 x 200 logical pixels).
convert -size 800x600 xc: -seed 46 +noise Random -depth 8 "$work/noise1.png"
convert -size 600x400 xc: -seed 47 +noise Random -depth 8 "$work/noise2.png"
cat >"$work/sway.conf" <<CONFIG
output HEADLESS-1 resolution 800x600 bg $work/pattern.png stretch
default_border none
default_floating_border none
CONFIG

cat >"$work/session.sh" <<'SESSION'
set -u
work=$1
export HOME="$work/home"
# What the window remembers stays in the test's own folders.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman XDG_CURRENT_DESKTOP=sway
pids=""
trap 'kill $pids 2>/dev/null' EXIT

pipewire >"$work/pipewire.log" 2>&1 &
pids="$pids $!"
sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids="$pids $!"
for _ in $(seq 100); do
    socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] 2>/dev/null | head -n 1)
    [ -n "$socket" ] && break
    sleep 0.1
done
[ -n "$socket" ] || { cat "$work/sway.log"; echo "FAIL: sway did not start"; exit 1; }
export WAYLAND_DISPLAY=$socket
dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_RUNTIME_DIR
"$PORTAL" >"$work/portal.log" 2>&1 &
pids="$pids $!"
# The portal has its name on the bus once it answers calls.
for _ in $(seq 200); do
    timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q 'boolean true' && break
    sleep 0.05
done

# Every step bounded: a session that stops answering ends the test with its
# logs, not at CTest's or CI's timeout. An output shows its picture once
# the background is drawn: grim is asked until it sees it.
shows() {
    shown=""
    for _ in $(seq 100); do
        timeout 20 grim -o "$1" "$work/shown.png" 2>/dev/null \
            && shown=$(compare -metric AE "$work/shown.png" "$2" null: 2>&1) && [ "$shown" = "0" ] && return 0
        sleep 0.1
    done
    echo "FAIL: $1 does not show $2 ($shown pixels differ)"
    exit 1
}
shows HEADLESS-1 "$work/pattern.png"
echo "the session shows the pattern (grim: 0 pixels differ)"

# The window waits up to a minute for the portal's answer.
QT_QPA_PLATFORM=wayland timeout 90 "$work/wayland_grab" "$work/pattern.png"
status=$?
[ $status -eq 0 ] || { echo "--- portal log"; cat "$work/portal.log"; exit $status; }

# Pick from the screen: noise on the output, each pixel its own colour.
SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n 1)
export SWAYSOCK
timeout 10 swaymsg output HEADLESS-1 bg "$work/noise1.png" stretch >/dev/null
shows HEADLESS-1 "$work/noise1.png"
QT_QPA_PLATFORM=wayland timeout 120 "$work/wayland_pick" "HEADLESS-1=$work/noise1.png" || exit 1

# Two outputs, the second made here at scale 2. The portal's picture is one
# of the whole desktop at the larger scale, the first output resampled in
# it: its picks are not its own pixels, and only the second's are checked.
timeout 10 swaymsg create_output >/dev/null || { echo "FAIL: sway makes no second output"; exit 1; }
timeout 10 swaymsg output HEADLESS-2 resolution 600x400 position 800 0 scale 2 bg "$work/noise2.png" stretch >/dev/null
shows HEADLESS-2 "$work/noise2.png"
echo "two outputs show their noise, the second at scale 2 (grim: 0 pixels differ)"
QT_QPA_PLATFORM=wayland timeout 120 "$work/wayland_pick" HEADLESS-1=- "HEADLESS-2=$work/noise2.png"
status=$?
[ $status -eq 0 ] || { echo "--- portal log"; tail -n 20 "$work/portal.log"; }
exit $status
SESSION

# xdg-desktop-portal-wlr writes every screenshot to /tmp/out.png and fails
# when another user owns that file.
rm -f /tmp/out.png
if [ "$(id -u)" -eq 0 ]; then
    id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" \
        || fail "cannot make the user $user"
    chown -R "$user" "$work"
    chmod 755 "$work"
    PORTAL=$portal runuser -u "$user" -- dbus-run-session -- sh "$work/session.sh" "$work" 2>"$work/session.err"
else
    PORTAL=$portal dbus-run-session -- sh "$work/session.sh" "$work" 2>"$work/session.err"
fi
status=$?
# The bus and the portals talk a lot on standard error; shown on failure.
[ $status -eq 0 ] || { tail -n 40 "$work/session.err"; fail "Grab Screen and Pick from Screen on Wayland"; }
echo "2 passed, 0 failed"
