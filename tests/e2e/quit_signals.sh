#!/usr/bin/env bash
# The real program and the signals that end a program: SIGHUP during a manual
# capture (a block saved by the monitor's O, F8 never pressed to stop) writes the
# capture out and ends with status 0; SIGTERM and SIGINT end it with status 0 as
# well. A FIFO named on the command line is refused at start-up, on standard
# error too, and does not hold the program up.
# Usage: quit_signals.sh RADIOLA
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
x_begin "$1"

fail() {
  echo "quit signals FAILED: $*"
  echo "--- the program's error output:"
  tail -40 "$work/stderr"
  exit 1
}

mkfifo "$work/pipe"
x_start
x_run_program "$work" "$binary" pipe 2>"$work/stderr" || fail "no window (a FIFO on the command line held it up?)"
grep -q "Невозможно загрузить файл 'pipe': это не обычный файл" "$work/stderr" ||
  fail "the refused program file is not on standard error"
sleep 1

x_keys grave
xdotool type --delay 30 "tape manual"
x_keys Return grave
x_keys F8
speed="$(x_caption | sed -n 's/.*speed: *\([0-9]*\).*/\1/p')"
[ "${speed:-0}" -ge 5 ] || speed=5
x_press_slowly o 3 0 0 comma 3 3 f Return
sleep $((200 / speed + 2))
[ -z "$(find "$work" -maxdepth 1 -name 'tape-*.tap')" ] || fail "manual mode wrote before F8 or quitting"
kill -HUP "$program_pid"
x_wait_exit 20 || fail "SIGHUP did not end the program"
[ "$program_status" -eq 0 ] || fail "SIGHUP: status $program_status"
capture="$(find "$work" -maxdepth 1 -name 'tape-*.tap' -type f | head -1)"
[ -n "$capture" ] || fail "SIGHUP: the capture was not written out"
# 256 leader bytes, E6h, 0300h, 033Fh, 64 bytes, 00h 00h E6h and the checksum.
[ "$(stat -c %s "$capture")" -eq 330 ] || fail "SIGHUP: the capture holds $(stat -c %s "$capture") bytes, not 330"
[ "$(od -A n -t x1 -j 256 -N 5 "$capture" | tr -d ' ')" = e60300033f ] ||
  fail "SIGHUP: the capture's header is $(od -A n -t x1 -j 256 -N 5 "$capture")"
rm -f "$capture"

for signal in TERM INT; do
  x_run_program "$work" "$binary" 2>"$work/stderr" || fail "no window"
  sleep 1
  kill -"$signal" "$program_pid"
  x_wait_exit 20 || fail "SIG$signal did not end the program"
  [ "$program_status" -eq 0 ] || fail "SIG$signal: status $program_status"
done
echo "quit signals: passed"
