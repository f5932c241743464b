#!/usr/bin/env bash
# Makes the README's pictures in docs/ with radiola's own screenshot command, in a
# private X server: the monitor after a directive, the console with a disassembly
# (the window's picture, console included), and two of the shipped programs running.
# Usage: scripts/docs-screenshots.sh [RADIOLA]   (default build/radiola)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$root/build/radiola}")"
source "$root/scripts/x-session.sh"
work="$(mktemp -d)"
trap 'x_cleanup; rm -rf "$work"' EXIT
mkdir -p "$root/docs"

console_line() {
  xdotool type --delay 40 "$1"
  x_keys Return
  sleep 0.5
}

# The machine's screen as docs/NAME.png (the console opened for the command only).
screen_shot() {
  x_keys grave
  sleep 0.3
  console_line "screenshot $1"
  x_keys grave
  sleep 0.3
  cp "$work/$1.png" "$root/docs/$1.png"
  echo "docs/$1.png"
}

# The window, console included, as docs/NAME.png; the console is open already.
window_shot() {
  console_line "screenshot window $1"
  cp "$work/$1.png" "$root/docs/$1.png"
  echo "docs/$1.png"
}

x_start
x_run_program "$work" "$binary" 2>"$work/stderr"
sleep 1
x_press_slowly d f 8 0 0 comma f 8 3 f Return
sleep 1
screen_shot monitor

x_keys grave
sleep 0.3
console_line "clear"
console_line "alpha 224"
console_line "disasm F800 14"
window_shot console
x_keys grave

# A shipped program: the character set tour's first page, then a game of snake.
x_keys grave
sleep 0.3
console_line "clear"
console_line "load chars.rk"
x_keys grave
sleep 0.3
x_press_slowly g 8 0 0 Return
sleep 3
screen_shot chars
x_keys F11
sleep 1
x_keys grave
sleep 0.3
console_line "load snake.rk"
x_keys grave
sleep 0.3
x_press_slowly g 1 0 0 0 Return
sleep 1
x_press_slowly space
sleep 0.5
screen_shot snake
x_keys F10
x_wait_exit 10 || true
