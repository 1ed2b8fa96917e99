#!/bin/sh
# Runs a command under an X server of its own, on a display number that the
# server chooses among the free ones (-displayfd), so that scripts started
# side by side never take the same one; the server ends with the command,
# and does not reset between its clients (a reset puts the root window
# back to black while a script looks at it).
# Usage: with_x_server.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]
set -u
size=$1
shift
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$ready" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$ready"' EXIT
# The server writes its display number, and a newline, once it takes
# clients.
for _ in $(seq 200); do
    [ -n "$(sed -n 1p "$ready")" ] && [ "$(wc -l <"$ready")" -ge 1 ] && break
    kill -0 "$server" 2>/dev/null || { echo "the X server did not start"; exit 1; }
    sleep 0.05
done
display=$(sed -n 1p "$ready")
[ -n "$display" ] || { echo "the X server gave no display number"; exit 1; }
DISPLAY=":$display" "$@"
