#!/usr/bin/env bash
# The debugger in the real program: a breakpoint set in the console is hit by a
# program the monitor's G starts; the machine pauses (the caption says so) and the
# console opens by itself; regs changes A, cont lets the program store it and return
# to the monitor, whose D then shows the byte on the screen (read back with copy).
# Usage: debugger_session.sh RADIOLA
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
x_begin "$1"

fail() {
  echo "debugger session FAILED: $*"
  echo "--- caption: $(x_caption || true)"
  echo "--- the program's error output:"
  tail -40 "$work/stderr"
  exit 1
}

x_start
x_run_program "$work" "$binary" 2>"$work/stderr" || fail "no window"
sleep 1.5  # the monitor clears the screen and shows its prompt

# 0100 MVI A,00   0102 STA 2000   0105 RET; the breakpoint on the STA.
x_keys grave
x_console_line "poke 100 3E 00 32 00 20 C9"
x_console_line "break 102"
x_keys grave
sleep 0.3
x_wait_caption "paused" && fail "paused before the breakpoint"

x_monitor_line "g100"
x_wait_caption ", paused" || { x_keys grave; x_console_line "copy dbg.txt"; cat "$work/dbg.txt"; fail "the breakpoint did not pause the machine"; }

# The console opened by itself: these keys go to it, not to the machine.
x_console_line "regs A 5A"
x_console_line "cont"
x_wait_caption ", paused" && fail "cont did not let the machine run on"
x_keys grave
sleep 0.3
x_monitor_line "d2000,2000"
x_keys grave
x_console_line "copy screen.txt"
[ -f "$work/screen.txt" ] || fail "copy wrote no screen.txt"
grep -q '^2000 5A' "$work/screen.txt" || { cat "$work/screen.txt"; fail "the byte stored is not the A set with regs"; }

x_quit_with_f10
echo "debugger session passed"
