#!/usr/bin/env bash
# A display that cannot be opened ends the program at once with one line on
# standard error and exit status 1, before anything else is set up.
set -uo pipefail
radiola=$(realpath "$1")
work=$(mktemp -d /tmp/radiola-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

SDL_VIDEODRIVER=no-such-driver timeout 10 "$radiola" >stdout.txt 2>stderr.txt
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status"; exit 1; }
[ "$(wc -l <stderr.txt)" -eq 1 ] || { echo "FAIL: stderr: $(cat stderr.txt)"; exit 1; }
grep -q '^Unable to init SDL video subsystem, error: .' stderr.txt || { echo "FAIL: stderr: $(cat stderr.txt)"; exit 1; }
[ ! -s stdout.txt ] || { echo "FAIL: stdout: $(cat stdout.txt)"; exit 1; }
[ -z "$(ls tape-* 2>/dev/null)" ] || { echo "FAIL: a capture file was written"; exit 1; }
echo ok
