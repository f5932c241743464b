#!/usr/bin/env bash
# Save states in the real program: Alt+S saves the quick slot, a poke changes the
# machine, Alt+L brings it back (the monitor's D shows the byte as saved); then the
# program started again with --state FILE goes on from the same machine.
# Usage: save_states.sh RADIOLA
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
x_begin "$1"
mkdir "$work/files"

fail() {
  echo "save states FAILED: $*"
  echo "--- the program's error output:"
  tail -40 "$work/stderr"
  exit 1
}

# The byte at 2000h as the monitor's D shows it, read back from the screen.
shown_byte() {
  x_monitor_line "d2000,2000"
  x_keys grave
  rm -f "$work/screen.txt"
  x_console_line "copy screen.txt"
  x_keys grave
  sleep 0.3
  [ -f "$work/screen.txt" ] || fail "copy wrote no screen.txt"
  grep '^2000 ' "$work/screen.txt" | tail -1 | cut -d' ' -f2
}

x_start
x_run_program "$work" "$binary" --files "$work/files" 2>"$work/stderr" || fail "no window"
sleep 1.5
x_keys grave
x_console_line "poke 2000 11"
x_keys grave
x_keys alt+s
sleep 0.5
[ -f "$work/files/quick.rks" ] || fail "Alt+S wrote no quick.rks"
x_keys grave
x_console_line "poke 2000 22"
x_keys grave
[ "$(shown_byte)" = 22 ] || fail "the poke did not show"
x_keys alt+l
sleep 0.5
[ "$(shown_byte)" = 11 ] || fail "Alt+L did not bring the saved machine back"
x_keys F10
x_wait_exit 10 || fail "F10 did not end the program"

x_run_program "$work" "$binary" --files "$work/files" --state "$work/files/quick.rks" 2>"$work/stderr" ||
  fail "no window with --state"
sleep 1
[ "$(shown_byte)" = 11 ] || fail "--state did not start from the saved machine"
x_quit_with_f10
echo "save states passed"
