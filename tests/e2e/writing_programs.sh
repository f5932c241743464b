#!/usr/bin/env bash
# The README's example of writing a program, in the real program from an empty
# folder: a source assembled with asm (a program file written too), a breakpoint
# on one of its labels, the monitor's G starting it, the stop, and after cont the
# greeting on the machine's screen (read back with copy).
# Usage: writing_programs.sh RADIOLA
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
x_begin "$1"

fail() {
  echo "writing programs FAILED: $*"
  echo "--- caption: $(x_caption || true)"
  echo "--- the program's error output:"
  tail -40 "$work/stderr"
  exit 1
}

cat >"$work/hello.asm" <<'SOURCE'
; HELLO: prints a greeting and goes back to the monitor. G1000 starts it.
PRINT   EQU 0F809H          ; the monitor prints C at the cursor
WARM    EQU 0F86CH          ; the monitor's prompt
        ORG 1000H
START:  LXI H,TEXT
NEXT:   MOV A,M             ; the next character, 0 at the end
        ORA A
        JZ WARM
        MOV C,A
        CALL PRINT
        INX H
        JMP NEXT
TEXT:   DB 0DH,0AH,"HELLO, RADIO-86RK",0
SOURCE

x_start
x_run_program "$work" "$binary" --files "$work" 2>"$work/stderr" || fail "no window"
sleep 1.5  # the monitor clears the screen and shows its prompt

x_keys grave
x_console_line "asm hello.asm hello.rk"
[ -f "$work/hello.rk" ] || fail "asm wrote no hello.rk"
# E6h, 1000h, 1023h, 24h bytes, 00h 00h E6h and the checksum.
[ "$(stat -c %s "$work/hello.rk")" = 46 ] || fail "hello.rk is $(stat -c %s "$work/hello.rk") bytes"
x_console_line "break NEXT"
x_keys grave
sleep 0.3

x_monitor_line "g1000"
x_wait_caption ", paused" || fail "the breakpoint on NEXT did not pause the machine"

# The console opened by itself at the stop.
x_console_line "break clear"
x_console_line "cont"
x_wait_caption ", paused" && fail "cont did not let the machine run on"
x_keys grave
sleep 0.5
x_keys grave
x_console_line "copy screen.txt"
[ -f "$work/screen.txt" ] || fail "copy wrote no screen.txt"
grep -q 'HELLO, RADIO-86RK' "$work/screen.txt" || { cat "$work/screen.txt"; fail "no greeting on the screen"; }

x_quit_with_f10
echo "writing programs passed"
