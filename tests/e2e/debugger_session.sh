#!/usr/bin/env bash
# The debugger in the real program: a breakpoint set in the console is hit by a
# program the monitor's G starts; the machine pauses (the caption says so) and the
# console opens by itself; regs changes A, cont lets the program store it and return
# to the monitor, whose D then shows the byte on the screen (read back with copy).
# Usage: debugger_session.sh RADIOLA
set -euo pipefail
binary="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
work="$(mktemp -d)"
trap 'x_cleanup; rm -rf "$work"' EXIT

fail() {
  echo "debugger session FAILED: $*"
  echo "--- caption: $(x_caption || true)"
  echo "--- the program's error output:"
  tail -40 "$work/stderr"
  exit 1
}

console_line() {
  xdotool type --delay 40 "$1"
  x_keys Return
  sleep 0.4
}

# The machine's keyboard is polled and debounced by the monitor: one key at a time.
monitor_line() {
  local text="$1" i
  for ((i = 0; i < ${#text}; i++)); do
    case "${text:i:1}" in
      ,) x_press_slowly comma ;;
      *) x_press_slowly "${text:i:1}" ;;
    esac
  done
  x_press_slowly Return
  sleep 0.5
}

wait_caption() {
  local tries
  for tries in $(seq 1 50); do
    x_caption | grep -q -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

x_start
x_run_program "$work" "$binary" 2>"$work/stderr" || fail "no window"
sleep 1.5  # the monitor clears the screen and shows its prompt

# 0100 MVI A,00   0102 STA 2000   0105 RET; the breakpoint on the STA.
x_keys grave
console_line "poke 100 3E 00 32 00 20 C9"
console_line "break 102"
x_keys grave
sleep 0.3
wait_caption "paused" && fail "paused before the breakpoint"

monitor_line "g100"
wait_caption ", paused" || { x_keys grave; console_line "copy dbg.txt"; cat "$work/dbg.txt"; fail "the breakpoint did not pause the machine"; }

# The console opened by itself: these keys go to it, not to the machine.
console_line "regs A 5A"
console_line "cont"
wait_caption ", paused" && fail "cont did not let the machine run on"
x_keys grave
sleep 0.3
monitor_line "d2000,2000"
x_keys grave
console_line "copy screen.txt"
[ -f "$work/screen.txt" ] || fail "copy wrote no screen.txt"
grep -q '^2000 5A' "$work/screen.txt" || { cat "$work/screen.txt"; fail "the byte stored is not the A set with regs"; }

x_keys F10
x_wait_exit 10 || fail "F10 did not end the program"
[ "$program_status" = 0 ] || fail "exit status $program_status"
echo "debugger session passed"
