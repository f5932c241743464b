#!/usr/bin/env bash
# Tape both ways in the real program in a real X window: a block the monitor saves
# with O is captured (and, with tape wav on, written as a WAV beside it); the
# memory is cleared with F; the console's tape play (Tab-completed) plays the
# capture into the machine, whose I reads the block back; the console's save
# writes the memory out again, which must be the block, byte for byte.
# Usage: tape_trip.sh RADIOLA
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
x_begin "$1"

fail() {
  echo "tape trip FAILED: $*"
  echo "--- the program's error output:"
  tail -40 "$work/stderr"
  [ -f "$work/screen.txt" ] && { echo "--- the machine's screen:"; cat "$work/screen.txt"; }
  exit 1
}

# prog.rk: 1000h-10FFh holding 00h..FFh.
mkdir "$work/files"
block="$work/block.bin"
for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")"; done >"$block"
{ printf '\xe6\x10\x00\x10\xff'; cat "$block"; } >"$work/files/prog.rk"
ln -s "$binary" "$work/radiola"
x_start
x_run_program "$work" "$work/radiola" "$work/files/prog.rk" 2>"$work/stderr" || fail "no window"
sleep 1

console() {  # lines typed into the console, which is shown for them and hidden after
  x_keys grave
  local line
  for line in "$@"; do
    xdotool type --delay 30 "$line"
    x_keys Return
  done
  x_keys grave
  sleep 0.3
}

# Waits for a file to appear (and stop growing), at most $2 seconds.
wait_file() {
  local tries size=-1
  for tries in $(seq 1 $(($2 * 5))); do
    if [ -s "$1" ] && [ "$(stat -c %s "$1")" = "$size" ]; then return 0; fi
    [ -e "$1" ] && size="$(stat -c %s "$1")"
    sleep 0.2
  done
  return 1
}

console "tape wav on"
x_press_slowly o 1 0 0 0 comma 1 0 f f Return
capture=""
for i in $(seq 1 100); do
  capture="$(find "$work" -maxdepth 1 -name 'tape-*.tap' -type f | head -1)"
  [ -n "$capture" ] && break
  sleep 0.2
done
[ -n "$capture" ] || fail "no tape capture was written"
wait_file "$capture" 10 || fail "the capture did not settle"
wav="${capture%.tap}.wav"
wait_file "$wav" 10 || fail "no WAV beside the capture"
[ "$(head -c 4 "$wav")" = "RIFF" ] || fail "the WAV is no RIFF file"
cmp -s -i 261:0 -n 256 "$capture" "$block" || fail "the capture does not hold the block"
cp "$capture" "$work/files/saved-block.tap"

# Memory cleared; the monitor's I waits for the tape, as it would for the
# cassette's play key, and the capture is played into it.
x_press_slowly f 1 0 0 0 comma 1 0 f f comma 0 Return
sleep 1
x_press_slowly i Return
sleep 0.5
x_keys grave
xdotool type --delay 30 "tape play saved-b"
x_keys Tab Return grave
# The read takes some 5 million cycles of machine time.
sleep 3
for i in $(seq 1 60); do
  console "copy screen.txt"
  wait_file "$work/screen.txt" 5 || fail "copy wrote no screen text"
  grep -q '^1000 10FF ' "$work/screen.txt" && break
  rm -f "$work/screen.txt"
  sleep 1
done
grep -q '^1000 10FF [0-9A-F]\{4\} *$' "$work/screen.txt" || fail "I did not read the block whole"

console "save back.rk 1000 10ff"
wait_file "$work/files/back.rk" 10 || fail "save wrote nothing"
cmp -s -i 5:0 -n 256 "$work/files/back.rk" "$block" || fail "the block read back differs"

kill -0 "$program_pid" 2>/dev/null || fail "the program died"
x_keys F10
x_wait_exit 30 || fail "F10 did not end the program"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status"
echo "tape trip: passed"
