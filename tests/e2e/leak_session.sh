#!/usr/bin/env bash
# A scripted session of the real program in a real X window: start with a program,
# console commands (ls, load, disasm, memory, alpha, tape, help, a bad command),
# ten full-screen switches, the console shown and hidden, a block saved to tape by
# the monitor's O directive where the capture cannot be written and once more after
# that, quit with F10. The program must end with status 0 and each save must be in
# a capture of its own. In a sanitizer build LeakSanitizer checks
# the exit, so any leak that scripts/lsan.supp does not name fails the session.
# Usage: leak_session.sh RADIOLA
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
x_begin "$1"

fail() {
  echo "leak session FAILED: $*"
  echo "--- the program's error output:"
  tail -80 "$work/stderr"
  exit 1
}

# prog.rk: 1000h-10FFh holding 00h..FFh; the capture must carry those bytes.
mkdir "$work/files"
block="$work/block.bin"
for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")"; done >"$block"
{ printf '\xe6\x10\x00\x10\xff'; cat "$block"; } >"$work/files/prog.rk"
ln -s "$binary" "$work/radiola"
# Whole stacks in a leak report, through the libraries' frames.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
x_start
x_run_program "$work" "$work/radiola" "$work/files/prog.rk" 2>"$work/stderr" || fail "no window"
sleep 1

console_line() {
  xdotool type --delay 30 "$1"
  x_keys Return
}

x_keys grave
for line in "ls" "load prog.rk" "load missing.rk" "disasm 1000" "disasm 1000 -3" "memory 16" \
  "memory 32" "alpha 200" "alpha 128" "tape" "?" "? disasm" "nonsense"; do
  console_line "$line"
done
x_keys l Tab Up Down BackSpace BackSpace grave

for i in $(seq 1 10); do
  x_keys alt+Return
  sleep 0.3
done
x_keys grave
sleep 0.3
x_keys grave
sleep 0.5

# Capture names come from the local time. Directories of every name the next two
# minutes could give make the first save impossible to write; the capture must be
# kept and, once they are gone, written out under its own name at the second
# save's write-out, which goes into a file of its own.
now="$(date +%s)"
for t in $(seq $((now - 5)) $((now + 120))); do mkdir -p "$work/$(date -d "@$t" +tape-%Y.%m.%d-%H.%M.%S.tap)"; done

# Return, and the alt+Return presses above, reached the monitor too; start afresh.
x_keys F11
sleep 1
# The save takes about 3 s of machine time, and the recorder writes out after a
# second of silence; the machine's speed, from the caption, scales the wait.
save_block() {
  local speed
  speed="$(x_caption | sed -n 's/.*speed: *\([0-9]*\).*/\1/p')"
  [ "${speed:-0}" -ge 5 ] || speed=5
  x_press_slowly o 1 0 0 0 comma 1 0 f f Return
  sleep $((400 / speed + 3))
}
save_block
captures() { find "$work" -maxdepth 1 -name 'tape-*.tap' -type f; }
[ -z "$(captures)" ] || fail "a capture was written where it could not be"
kill -0 "$program_pid" 2>/dev/null || fail "the program died when a capture could not be written"
find "$work" -maxdepth 1 -name 'tape-*.tap' -type d -exec rmdir {} +
save_block
for i in $(seq 1 50); do
  [ "$(captures | wc -l)" -ge 2 ] && break
  sleep 0.2
done
[ "$(captures | wc -l)" -eq 2 ] || fail "not two captures: $(captures | tr '\n' ' ')"
# Each: 256 leader bytes, the sync byte and four address bytes, the block, and
# five bytes after it (two zeros, the sync byte, the checksum).
for capture in $(captures | sort); do
  [ "$(stat -c %s "$capture")" -eq $((261 + 256 + 5)) ] || fail "$capture: $(stat -c %s "$capture") bytes, not one save"
  cmp -s -i 261:0 -n 256 "$capture" "$block" ||
    fail "$capture does not hold the block: $(od -A x -t x1 "$capture" | sed -n '1,3p;/^000[23]/p' | head -12)"
done

kill -0 "$program_pid" 2>/dev/null || fail "the program died"
x_keys F10
x_wait_exit 30 || fail "F10 did not end the program"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status"
grep -q "Sanitizer" "$work/stderr" && fail "a sanitizer reported"
echo "leak session: passed"
