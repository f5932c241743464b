#!/usr/bin/env bash
# kill -9 at random moments of 20 saves: the monitor's O saves a block at the
# machine's own speed while the program is killed, which it cannot catch. What
# the growing capture file holds must be the bytes the machine sent, in order and
# each once, missing no more than 100 ms of machine time before the kill (plus the
# few tens of milliseconds this script cannot time exactly: the key press, the
# pacing); the next start must keep it as an incomplete capture and say so.
# Prints the kill figures: bytes held against bytes sent, as machine time missing.
# Usage: capture_kills.sh RADIOLA [RUNS]
set -euo pipefail
binary="$(realpath "$1")"
runs="${2:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
work="$(mktemp -d)"
trap 'x_cleanup; rm -rf "$work"' EXIT

BYTE_CYCLES=9354         # the monitor's O, a byte
CLOCK_HZ=2000000
FLUSH_MS=100
SLACK_MS=120             # the key press and the start of the save, timed from outside
SEED="${KILL_SEED:-$RANDOM}"
RANDOM=$SEED

fail() {
  echo "capture kills FAILED (seed $SEED): $*"
  [ -f "$work/stderr" ] && { echo "--- the program's error output:"; tail -20 "$work/stderr"; }
  exit 1
}

# prog.rk: 1000h-10FFh holding 00h..FFh; expected.tap: what O 1000,10FF sends.
mkdir "$work/files"
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
block = bytes(range(256))
open(work + "/files/prog.rk", "wb").write(b"\xe6\x10\x00\x10\xff" + block)
low = high = 0
for i, b in enumerate(block):
    low += b
    if i + 1 < len(block):
        high += b + (low >> 8)
    low &= 0xFF
    high &= 0xFF
open(work + "/expected.tap", "wb").write(bytes(256) + b"\xe6\x10\x00\x10\xff" + block + b"\x00\x00\xe6" + bytes([high, low]))
PY
ln -s "$binary" "$work/radiola"
x_start

now_ms() { date +%s%3N; }

start_program() {
  x_run_program "$work" "$work/radiola" files/prog.rk 2>"$work/stderr" || fail "no window"
}

losses=()
recovered=0
expected_size=$(stat -c %s "$work/expected.tap")
for run in $(seq 1 "$runs"); do
  start_program
  # What the last run left is kept and said at this start.
  if [ -n "${left:-}" ]; then
    for i in $(seq 1 50); do grep -q 'incomplete' "$work/stderr" && break; sleep 0.1; done
    grep -q "$(basename "${left%.tap.part}")-incomplete.tap" "$work/stderr" || fail "run $run: the start did not report $left"
    [ -e "$left" ] && fail "run $run: $left is still there"
    cmp -s "$work/left.copy" "${left%.tap.part}-incomplete.tap" || fail "run $run: the incomplete capture is not what was left"
    recovered=$((recovered + 1))
  fi
  left=""
  sleep 1
  x_press_slowly o 1 0 0 0 comma 1 0 f f
  xdotool keydown Return
  started=$(now_ms)
  sleep 0.15
  xdotool keyup Return
  # Somewhere in the save, which lasts some 2.4 s.
  wait_ms=$((200 + RANDOM % 2200))
  while [ $(( $(now_ms) - started )) -lt "$wait_ms" ]; do sleep 0.01; done
  kill -9 "$program_pid"
  killed=$(now_ms)
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  sent=$(( (killed - started) * CLOCK_HZ / 1000 / BYTE_CYCLES ))
  [ "$sent" -gt "$expected_size" ] && sent=$expected_size
  part="$(find "$work" -maxdepth 1 -name 'tape-*.tap.part' | head -1)"
  held=0
  if [ -n "$part" ]; then
    held=$(stat -c %s "$part")
    cmp -s -n "$held" "$part" "$work/expected.tap" || fail "run $run: the capture is not the bytes sent, in order, once"
    [ "$held" -le "$expected_size" ] || fail "run $run: more bytes than were sent"
    cp "$part" "$work/left.copy"
    left="$part"
  fi
  missing=$((sent - held))
  [ "$missing" -lt 0 ] && missing=0
  missing_ms=$(( missing * BYTE_CYCLES * 1000 / CLOCK_HZ ))
  losses+=("$missing_ms")
  [ "$missing_ms" -le $((FLUSH_MS + SLACK_MS)) ] ||
    fail "run $run: killed at $((killed - started)) ms, $held bytes held of some $sent sent ($missing_ms ms missing)"
  # A finished capture of an earlier run would confuse the next; none is expected.
  find "$work" -maxdepth 1 -name 'tape-*.tap' ! -name '*-incomplete*.tap' -delete
done
# The last run's leftover, kept by one more start.
start_program
for i in $(seq 1 50); do grep -q 'incomplete' "$work/stderr" && break; sleep 0.1; done
if [ -n "$left" ]; then
  grep -q 'incomplete' "$work/stderr" || fail "the last start did not report $left"
  recovered=$((recovered + 1))
fi
kill "$program_pid"
x_wait_exit 20 || fail "SIGTERM did not end the program"
sorted=$(printf '%s\n' "${losses[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(( (${#losses[@]} + 1) / 2 ))p")
worst=$(echo "$sorted" | tail -1)
echo "capture kills: passed (seed $SEED): $runs kills, $recovered unfinished captures kept and reported;" \
  "machine time missing before the kill, as timed from outside: median $median ms, at most $worst ms"
