#!/usr/bin/env bash
# The 8275 screen mode through the real program: chosen on the command line, the
# codes program's pages read as the controller shows them (by the script's expect
# and by copy), and the console's screen switching back to every byte a glyph.
set -uo pipefail
radiola=$(realpath "$1")
work=$(mktemp -d /tmp/radiola-screen-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY
export SDL_AUDIODRIVER=no-such-driver

fail() { echo "FAIL: $*"; exit 1; }

cat >codes.txt <<'SCRIPT'
wait-for "F2  END OF SCREEN: SHOWN" 5
expect "90  REVERSE                 SAMPLE TEXT   AFTER"
copy transparent.txt
keys " "
wait-for "F3  END OF SCREEN, DMA STOP: SHOWN" 5
expect "90  REVERSE                  SAMPLE TEXT    AFTER"
screen
screen plain
expect "THIS ROW LIES BEYOND THE END OF THE SCREEN"
copy plain.txt
SCRIPT
timeout 30 "$radiola" --headless --screen 8275 --script codes.txt --go 800 "$(dirname "$radiola")/files/codes.rk" \
  >stdout.txt 2>stderr.txt
status=$?
[ "$status" -eq 0 ] || fail "status $status: $(cat stderr.txt)"
grep -qx 'screen 8275' stdout.txt || fail "stdout: $(cat stdout.txt)"
grep -qx 'screen plain' stdout.txt || fail "stdout: $(cat stdout.txt)"
grep -qx 'F2  END OF SCREEN: SHOWN' transparent.txt || fail "transparent: $(cat transparent.txt)"
grep -q 'BEYOND' transparent.txt && fail "transparent: a row after the end of the screen: $(cat transparent.txt)"
grep -qx 'C0-EF  CHARACTER ATTRIBUTES: A B C D' transparent.txt || fail "transparent: $(cat transparent.txt)"
grep -q 'BEYOND THE END' plain.txt || fail "plain: $(cat plain.txt)"
exit 0
