#!/usr/bin/env bash
# The X server going away during a save: another client kills the program's
# connection (the window destroyed from outside), then, in a second run, the X
# server itself ends. Each time the program must end as F10 does: status 0, the
# capture so far written out under its own name (no growing file left), the bytes
# the machine sent, in order.
# Usage: display_lost.sh RADIOLA
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
x_begin "$1"

fail() {
  echo "display lost FAILED: $*"
  [ -f "$work/stderr" ] && { echo "--- the program's error output:"; tail -20 "$work/stderr"; }
  exit 1
}

mkdir "$work/files"
python3 -c "
import sys
open(sys.argv[1] + '/files/prog.rk', 'wb').write(b'\xe6\x10\x00\x10\xff' + bytes(range(256)))
open(sys.argv[1] + '/expected', 'wb').write(bytes(256) + b'\xe6\x10\x00\x10\xff' + bytes(range(256)))
" "$work"
ln -s "$binary" "$work/radiola"

for how in "window killed" "server ended"; do
  rm -f "$work"/tape-*
  x_start
  x_run_program "$work" "$work/radiola" files/prog.rk 2>"$work/stderr" || fail "$how: no window"
  sleep 1
  x_press_slowly o 1 0 0 0 comma 1 0 f f Return
  sleep 1.5  # in the middle of the save
  if [ "$how" = "window killed" ]; then
    xdotool windowkill "$window"
  else
    kill "$x_server_pid"
    wait "$x_server_pid" 2>/dev/null || true
    x_server_pid=""
  fi
  x_wait_exit 20 || fail "$how: the program did not end"
  [ "$program_status" -eq 0 ] || fail "$how: status $program_status"
  # A window destroyed from outside may reach the program first as a refused request
  # on the dead window, or as the lost connection: either ends it the same way.
  grep -q -e 'connection to the X server was lost' -e 'The X server refused a request' "$work/stderr" ||
    fail "$how: not said"
  capture="$(find "$work" -maxdepth 1 -name 'tape-*.tap' | head -1)"
  [ -n "$capture" ] || fail "$how: no capture written"
  [ -z "$(find "$work" -maxdepth 1 -name 'tape-*.part')" ] || fail "$how: a growing file was left"
  size=$(stat -c %s "$capture")
  [ "$size" -gt 256 ] || fail "$how: only $size bytes of the save"
  cmp -s -n "$size" "$capture" "$work/expected" || fail "$how: the capture is not the bytes sent"
  [ -n "$x_server_pid" ] && { kill "$x_server_pid"; wait "$x_server_pid" 2>/dev/null || true; x_server_pid=""; }
  echo "display lost, $how: $size bytes written out, status 0"
done
echo "display lost: passed"
