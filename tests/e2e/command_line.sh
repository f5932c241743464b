#!/usr/bin/env bash
# The real program's command line: --help and --version answer on standard output
# with status 0, and a mistake is one line on standard error with status 2, all
# before any display is looked at (there is none here).
set -uo pipefail
radiola=$(realpath "$1")
work=$(mktemp -d /tmp/radiola-cli-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY
export SDL_VIDEODRIVER=no-such-driver

fail() { echo "FAIL: $*"; exit 1; }

timeout 10 "$radiola" --help >stdout.txt 2>stderr.txt || fail "--help: status $?"
grep -q '^Usage: radiola ' stdout.txt || fail "--help: $(cat stdout.txt)"
grep -q -- '--zoom N' stdout.txt || fail "--help lacks --zoom"
[ ! -s stderr.txt ] || fail "--help: stderr: $(cat stderr.txt)"

timeout 10 "$radiola" --version >stdout.txt 2>stderr.txt || fail "--version: status $?"
grep -qx 'radiola [0-9][0-9.]*' stdout.txt || fail "--version: $(cat stdout.txt)"

while IFS='|' read -r args said; do
  # shellcheck disable=SC2086
  timeout 10 "$radiola" $args >stdout.txt 2>stderr.txt
  status=$?
  [ "$status" -eq 2 ] || fail "$args: status $status"
  [ "$(wc -l <stderr.txt)" -eq 1 ] || fail "$args: stderr: $(cat stderr.txt)"
  grep -qF "radiola: $said" stderr.txt || fail "$args: stderr: $(cat stderr.txt)"
  [ ! -s stdout.txt ] || fail "$args: stdout: $(cat stdout.txt)"
done <<'CASES'
--no-such-option|unknown option '--no-such-option'
--zoom 5|--zoom '5': expected 1 to 4
--memory|--memory needs a value
a.rk b.rk|one program file only
CASES
echo ok
