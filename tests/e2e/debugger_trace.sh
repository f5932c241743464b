#!/usr/bin/env bash
# The trace in the real program at max speed, from a headless script: every pass
# of a loop the monitor's G starts is in the file, with the registers after each
# instruction, and the line count the console gives is the file's.
# Usage: debugger_trace.sh RADIOLA
set -uo pipefail
radiola=$(realpath "$1")
work=$(mktemp -d /tmp/radiola-trace-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY
export SDL_AUDIODRIVER=no-such-driver

fail() { echo "debugger trace FAILED: $*"; exit 1; }

# 0100 MVI A,00   0102 INR A   0103 STA 2000   0106 CPI 10   0108 JNZ 0102   010B RET
cat >script.txt <<'SCRIPT'
wait-for -->
poke 100 3E 00 3C 32 00 20 FE 10 C2 02 01 C9
trace on loop
keys g100\n
wait 2
trace off
SCRIPT
timeout 60 "$radiola" --headless --speed max --script script.txt >stdout.txt 2>stderr.txt ||
  fail "status $?: $(cat stderr.txt)"
[ -f loop.txt ] || fail "no trace file: $(cat stdout.txt)"
grep -q '^Трасса: loop.txt' stdout.txt || fail "trace on said: $(cat stdout.txt)"
said=$(sed -n 's/^Трасса loop.txt: строк \([0-9]*\)$/\1/p' stdout.txt)
[ -n "$said" ] || fail "trace off said: $(cat stdout.txt)"
[ "$said" -eq "$(wc -l <loop.txt)" ] || fail "the console said $said lines, the file has $(wc -l <loop.txt)"
# The monitor ran too: its keyboard polling fills most of the file.
[ "$said" -gt 10000 ] || fail "only $said lines in two seconds of machine time"

incs=$(grep -cE ' 0102: 3C +INR +A +A=' loop.txt)
[ "$incs" -eq 16 ] || fail "$incs passes of the loop's INR A, not 16"
grep -E ' 0102: 3C +INR +A +A=10 ' loop.txt >/dev/null || fail "the last INR A did not leave A=10"
# Time goes up line by line, and every line has the registers.
awk '{ if ($1 + 0 <= last) { print "time went back at line " NR; exit 1 } last = $1 + 0 }' loop.txt ||
  fail "the machine time of the lines"
grep -vE ' SP=[0-9A-F]{4}$' loop.txt | head -1 | grep -q . && fail "a line without the registers"

# Left on when the program ends: the rest is written out, the last line whole.
sed -i '/^trace off$/d' script.txt
mv loop.txt switched-off.txt
timeout 60 "$radiola" --headless --speed max --script script.txt >stdout.txt 2>stderr.txt ||
  fail "status $? with the trace left on: $(cat stderr.txt)"
# The run is the same in machine time, so the file is the one trace off closed.
cmp -s loop.txt switched-off.txt ||
  fail "the trace left on holds $(wc -l <loop.txt) lines, against $(wc -l <switched-off.txt) switched off"
echo "debugger trace passed"
