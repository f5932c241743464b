#!/usr/bin/env bash
# Keys as people type them, in the real program with real key events: fast typing
# on a loaded host arrives whole and in order; a key held into the console does not
# stick; Alt+Return types no Return and runs no console line; a held backquote opens
# the console once and a held F8 toggles the capture once. The monitor's screen is
# read back with the console's copy command.
# Usage: keys_session.sh RADIOLA
set -euo pipefail
binary="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
work="$(mktemp -d)"
hogs=()
stop_hogs() {
  local pid
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null || true; done
  hogs=()
}
trap 'stop_hogs; x_cleanup; rm -rf "$work"' EXIT

fail() {
  echo "keys session FAILED: $*"
  echo "--- caption: $(x_caption || true)"
  echo "--- the screen:"
  cat "$work/screen.txt" 2>/dev/null || true
  echo "--- the program's error output:"
  tail -40 "$work/stderr"
  exit 1
}

console_line() {
  xdotool type --delay 40 "$1"
  x_keys Return
  sleep 0.4
}

# Whether a file appears in the work directory within a few seconds.
wait_file() {
  local tries
  for tries in $(seq 1 50); do
    [ -e "$work/$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# The monitor's screen as text, through the console (opened and closed again).
screen_text() {
  rm -f "$work/screen.txt"
  x_keys grave
  console_line "copy screen.txt"
  x_keys grave
  local tries
  for tries in $(seq 1 30); do
    [ -s "$work/screen.txt" ] && break
    sleep 0.1
  done
  [ -s "$work/screen.txt" ] || fail "copy wrote no screen text"
  # The prompt's row: the last one that is not blank.
  grep -v '^ *$' "$work/screen.txt" | tail -1 | sed 's/ *$//'
}

x_start
x_run_program "$work" "$binary" 2>"$work/stderr" || fail "no window"
sleep 1.5  # the monitor clears the screen and shows its prompt
[ "$(screen_text)" = "-->" ] || fail "no prompt at start: '$(screen_text)'"

# 16: typed as fast as X delivers while every processor of the host is busy; every
# character arrives once and in order.
text="QWERTYUIOP1234567890ZXCVB"
for _ in $(seq 1 "$(nproc)"); do
  (while :; do :; done) &
  hogs+=($!)
done
xdotool windowfocus "$window" 2>/dev/null || true
xdotool type --delay 1 "$text"
stop_hogs
# Two hold times a key, at the machine's own pace (slower while the host is busy).
for _ in $(seq 1 20); do
  sleep 1
  shown="$(screen_text)"
  [ "${#shown}" -ge $((3 + ${#text})) ] && break
done
[ "$shown" = "-->$text" ] || fail "fast typing on a loaded host arrived as '$shown'"
x_press_slowly Return
sleep 0.5

# 1: d held as the console opens and let go while it is shown does not repeat.
xdotool keydown d
sleep 0.2
x_keys grave
sleep 0.3
xdotool keyup d
sleep 0.3
x_keys grave
sleep 3  # far past the monitor's repeat delay of 0.7 s of machine time
first="$(screen_text)"
sleep 2
[ "$(screen_text)" = "$first" ] || fail "a key held into the console went on repeating: '$(screen_text)'"
case "$first" in
  "-->D" | "-->") ;;
  *) fail "a key held into the console typed '$first'" ;;
esac
x_press_slowly BackSpace
sleep 0.3

# 6: Alt+Return at the prompt types no Return; in the console it runs no line.
x_press_slowly A
x_keys alt+Return
sleep 1
x_keys alt+Return
sleep 1
[ "$(screen_text)" = "-->A" ] || fail "Alt+Return reached the machine: '$(screen_text)'"
x_keys grave
xdotool type --delay 40 "copy alt.txt"
x_keys alt+Return
sleep 1
x_keys alt+Return
sleep 1
[ -e "$work/alt.txt" ] && fail "Alt+Return ran the console's line"
x_keys Return
wait_file alt.txt || fail "Return did not run the console's line"
x_keys grave
x_press_slowly BackSpace

# 7: backquote held for 1.5 s opens the console once (it then takes the typing).
xdotool keydown grave
sleep 1.5
xdotool keyup grave
sleep 0.3
console_line "copy held.txt"
wait_file held.txt || fail "a held backquote did not leave the console open"
# F8 held toggles the capture once.
console_line "tape manual"
x_keys grave
sleep 0.3
x_caption | grep -q '^tape: 0' || fail "no manual capture off: $(x_caption)"
xdotool keydown F8
sleep 1.5
xdotool keyup F8
sleep 0.3
x_caption | grep -q '^tape: 1' || fail "a held F8 did not start the capture once: $(x_caption)"
x_keys F8
sleep 0.3
x_caption | grep -q '^tape: 0' || fail "F8 did not stop the capture: $(x_caption)"

x_keys F10
x_wait_exit 30 || fail "F10 did not end the program"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status"
echo "keys session: passed"
