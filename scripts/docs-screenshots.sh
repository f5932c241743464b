#!/usr/bin/env bash
# Makes the README's pictures with radiola's own screenshot command in headless
# scripted runs: no X server, no sound device, everything timed in machine time and
# both cursors lit, so the same build makes the same pixels every time. The monitor
# after a directive, the console with a disassembly over it (the window's picture),
# and two of the shipped programs running.
# Usage: scripts/docs-screenshots.sh [RADIOLA [DIR]]   (default build/radiola, docs/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$root/build/radiola}")"
out="$(realpath -m "${2:-$root/docs}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"

# NAME: a headless run of the script on standard input, whose last line saves NAME.png.
picture() {
  cat >"$1.script"
  timeout 60 "$binary" --headless --script "$1.script" >"$1.log" 2>&1 ||
    { echo "$1: the run failed:" >&2; cat "$1.log" >&2; exit 1; }
  cp "$1.png" "$out/$1.png"
  echo "$out/$1.png"
}

picture monitor <<'SCRIPT'
wait-for -->
keys d f800,f83f\n
wait-for F830
wait 0.5
screenshot monitor
SCRIPT

picture console <<'SCRIPT'
wait-for -->
keys d f800,f83f\n
wait-for F830
console show
clear
alpha 224
disasm F800 14
screenshot window console
SCRIPT

# The character set tour's first page, then a game of snake a moment after Space.
picture chars <<'SCRIPT'
load chars.rk
keys g800\n
wait-for "THE CHARACTER SET"
wait 3
screenshot chars
SCRIPT

picture snake <<'SCRIPT'
load snake.rk
keys g1000\n
wait 1
keys " "
wait 1
screenshot snake
SCRIPT
