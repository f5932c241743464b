#!/usr/bin/env bash
# Scripted runs without a window, as someone's CI runs them: no X server, no sound
# device. Scripts that pass end with their quit status and leave what they wrote;
# each way a script fails says its name and the failing line on standard error and
# ends with status 1.
set -uo pipefail
radiola=$(realpath "$1")
work=$(mktemp -d /tmp/radiola-headless-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY
export SDL_AUDIODRIVER=no-such-driver  # a device would be refused: none may be opened

fail() { echo "FAIL: $*"; exit 1; }

# The monitor booted, a directive typed and its output waited for; the console's
# answers on standard output, the screen's text written by copy.
cat >dump.txt <<'SCRIPT'
# comments and blank lines are skipped

wait-for -->
keys d f800,f80f\n
wait-for "F800 C3" 5
wait 0.2
expect F80F
copy screen.txt
quit 7
SCRIPT
timeout 20 "$radiola" --headless --script dump.txt >stdout.txt 2>stderr.txt
status=$?
[ "$status" -eq 7 ] || fail "dump: status $status: $(cat stderr.txt)"
[ ! -s stderr.txt ] || fail "dump: stderr: $(cat stderr.txt)"
grep -qx '>copy screen.txt' stdout.txt || fail "dump: stdout: $(cat stdout.txt)"
grep -q '^Текст экрана: screen.txt' stdout.txt || fail "dump: stdout: $(cat stdout.txt)"
grep -qx -- '-->D F800,F80F' screen.txt || fail "dump: screen: $(cat screen.txt)"
grep -q '^F800 C3 ' screen.txt || fail "dump: screen: $(cat screen.txt)"

# A program named on the command line, started by --go, a text typed by --type
# after it; the end of a headless script ends the program with status 0.
printf 'wait-for "THE CHARACTER SET"\nscreenshot tour\n' >tour.txt
timeout 20 "$radiola" --headless --script tour.txt --go 800 "$(dirname "$radiola")/files/chars.rk" >stdout.txt 2>stderr.txt
status=$?
[ "$status" -eq 0 ] || fail "tour: status $status: $(cat stderr.txt)"
[ -s tour.png ] || fail "tour: no screenshot: $(cat stdout.txt)"
printf 'привет, radiola\n' >typed.txt
printf 'wait-for "ПРИВЕТ, RADIOLA"\n' >typing.txt
timeout 20 "$radiola" --headless --type typed.txt --script typing.txt >stdout.txt 2>stderr.txt ||
  fail "type: status $?: $(cat stderr.txt)"

# Each failure: the line's script, number and reason, status 1, nothing run after it.
while IFS='|' read -r body said; do
  printf 'wait-for -->\n%b\ncopy after.txt\n' "$body" >failing.txt
  timeout 20 "$radiola" --headless --script failing.txt >stdout.txt 2>stderr.txt
  status=$?
  [ "$status" -eq 1 ] || fail "[$body]: status $status"
  [ "$(wc -l <stderr.txt)" -eq 1 ] || fail "[$body]: stderr: $(cat stderr.txt)"
  grep -qF "failing.txt:$said" stderr.txt || fail "[$body]: stderr: $(cat stderr.txt)"
  [ ! -e after.txt ] || fail "[$body]: the script went on after its failure"
done <<'CASES'
wait-for NEVER-SHOWN 0.5|2: wait-for: the screen did not show 'NEVER-SHOWN' in time
\nexpect NOT-THERE|3: expect: the screen does not show 'NOT-THERE'
no-such-command 1|2: unknown command 'no-such-command'
load no-such-file.rk|2: load no-such-file.rk: Невозможно загрузить файл
wait soon|2: wait: expected seconds
wait -1|2: wait: expected seconds
keys \\q|2: keys: unknown escape
keys ё|2: keys: the machine's keyboard has no key
quit 256|2: quit: expected a status 0 to 255
wait-for "unclosed|2: wait-for: the text's closing quote is missing
keys "unclosed|2: keys: the text's closing quote is missing
console sideways|2: console: expected show or hide
break F86C\nkeys x\\n\nwait 1|4: the machine stopped while the script waited
pause\nwait-for NEVER-SHOWN|3: wait-for: the machine is paused
CASES

# A script that cannot be read is a command-line mistake: status 2 before anything runs.
timeout 10 "$radiola" --headless --script no-such-script.txt >stdout.txt 2>stderr.txt
status=$?
[ "$status" -eq 2 ] || fail "missing script: status $status"
grep -qF "radiola: --script 'no-such-script.txt': no such file" stderr.txt || fail "missing script: $(cat stderr.txt)"
echo ok
