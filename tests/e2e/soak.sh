#!/usr/bin/env bash
# Soak: the real program in a real X window under a stream of random key presses
# (machine keys, held keys, console commands, every hotkey but quit). The process
# must live, its caption must keep changing (or change at F8, else at F12, when it stood still for
# 5 s, as a paced caption may), and its resident memory, measured in one state
# (window at zoom 1) after a first visit to every window size and to full screen
# and again in that state at the end, must not grow by more than 1 MB (not checked
# for sanitizer builds, whose allocator holds freed memory back). How much it holds
# in between depends on the window's size at the time, so that is only reported.
# At the end F10 must end it
# cleanly, which under LeakSanitizer also means without leaks.
# Usage: soak.sh RADIOLA [SECONDS]   (default $SOAK_SECONDS, else 60; SOAK_SEED repeats a run)
set -euo pipefail
binary="$(realpath "$1")"
seconds="${2:-${SOAK_SECONDS:-60}}"
seed="${SOAK_SEED:-$$}"
RANDOM="$seed"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
work="$(mktemp -d)"
trap 'x_cleanup; rm -rf "$work"' EXIT
echo "soak: $seconds s, seed $seed"

fail() {
  echo "soak FAILED after $SECONDS s (seed $seed): $*"
  echo "--- the program's error output:"
  tail -50 "$work/stderr"
  exit 1
}

# The program looks for its files directory beside the executable it was started as.
mkdir "$work/files"
printf '\xe6\x10\x00\x10\x03\x3e\x41\xc9\x00' >"$work/files/prog.rk"
ln -s "$binary" "$work/radiola"
# Large blocks (surfaces, pictures) always mapped and unmapped on their own: glibc
# otherwise raises its threshold after the first one is freed and keeps later ones
# in the heap, so resident memory would depend on the order of window sizes, not
# on what the program holds.
export MALLOC_MMAP_THRESHOLD_=65536
x_start
x_run_program "$work" "$work/radiola" "$work/files/prog.rk" 2>"$work/stderr" || fail "no window"

machine_keys=(a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9
  comma period minus slash semicolon apostrophe bracketleft bracketright backslash equal
  space Return BackSpace Tab Escape Home End Delete Up Down Left Right KP_Enter
  F1 F2 F3 F4 F5 F6 F7 F9 F12 shift+a shift+1 shift+semicolon ctrl+c Shift_L Control_L
  Caps_Lock Alt_L)
commands=("ls" "ls p" "disasm" "disasm f800 -5" "disasm 0 -1" "memory" "memory 16" "memory 32"
  "memory x" "alpha 60" "alpha 300" "tape" "tape manual" "tape auto" "tape on" "tape off"
  "reset" "clear" "?" "? disasm" "load prog.rk" "load missing.rk" "LS" "   ls   "
  "zoom" "zoom 2" "zoom 1" "zoom 9" "screenshot" "screenshot window" "copy" "type missing.txt" "type stop")
editor_keys=(Tab Up Down BackSpace Left Right F1 Escape KP_Enter)
hotkeys=(alt+Return ctrl+Left ctrl+Right F11 F8 ctrl+Left ctrl+Right alt+1 alt+2 alt+3 alt+4 Print)

pick() { local -n list="$1"; echo "${list[RANDOM % ${#list[@]}]}"; }

random_action() {
  local roll=$((RANDOM % 100)) keys=() i
  if [ "$roll" -lt 45 ]; then
    for i in $(seq 1 $((RANDOM % 6 + 1))); do keys+=("$(pick machine_keys)"); done
    x_keys "${keys[@]}"
  elif [ "$roll" -lt 65 ]; then
    x_keys grave
    xdotool type --delay 30 "$(pick commands)"
    x_keys "$(pick editor_keys)" Return grave
  elif [ "$roll" -lt 75 ]; then
    x_keys grave "$(pick editor_keys)" "$(pick editor_keys)" "$(pick machine_keys)" grave
  elif [ "$roll" -lt 90 ]; then
    local hotkey
    hotkey="$(pick hotkeys)"
    [ "$hotkey" = alt+Return ] && full_screen=$((1 - full_screen))
    x_keys "$hotkey"
  else
    # A held key, repeated by the host.
    local key
    key="$(pick machine_keys)"
    xdotool keydown "$key"
    sleep 0.$((RANDOM % 5 + 5))
    xdotool keyup "$key"
  fi
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status"; }

check_memory=1
x_is_sanitized "$binary" && check_memory=0

# Whether the program is in full screen, counted from the Alt+Return presses sent.
full_screen=0

# The state memory is compared in: a window at zoom 1, given time to settle.
settled_rss() {
  if [ "$full_screen" -eq 1 ]; then
    x_keys alt+Return
    sleep 1
  fi
  x_keys alt+1
  sleep 2
  rss_kb
}

# Every window size (with a screenshot) and full screen once at the start: their
# surfaces and buffers, which the allocator keeps for the next time, are part of
# what the program holds from then on, not growth.
x_keys alt+4 Print
sleep 1
x_keys alt+3 alt+2 alt+1 alt+Return
sleep 1
x_keys alt+Return
sleep 1
start_rss="$(settled_rss)"
peak=0
last_caption=""
last_change=0
SECONDS=0
while [ "$SECONDS" -lt "$seconds" ]; do
  random_action
  kill -0 "$program_pid" 2>/dev/null || fail "the program died"
  caption="$(x_caption || true)"
  if [ -n "$caption" ] && [ "$caption" != "$last_caption" ]; then
    last_caption="$caption"
    last_change="$SECONDS"
  fi
  if [ $((SECONDS - last_change)) -gt 5 ]; then
    # Paced, the caption may well stand still (100.0 %, 50 frames a second); F8
    # flips its tape field, which a live program shows within a frame or two.
    x_keys F8
    sleep 1
    caption="$(x_caption || true)"
    if [ -z "$caption" ] || [ "$caption" = "$last_caption" ]; then
      # In auto mode F8 starts the next capture at once, so the tape field stays 1;
      # max speed always moves the speed field. F12 twice leaves the speed as it was.
      x_keys F12
      sleep 1
      caption="$(x_caption || true)"
      x_keys F12
    fi
    [ -n "$caption" ] && [ "$caption" != "$last_caption" ] ||
      fail "the caption stood still for 5 s and neither F8 nor F12 changed it: '$last_caption'"
    last_caption="$caption"
    last_change="$SECONDS"
  fi
  rss="$(rss_kb)"
  [ "$rss" -gt "$peak" ] && peak="$rss"
done

end_rss="$(settled_rss)"
x_keys F10
x_wait_exit 30 || fail "F10 did not end the program"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status"
echo "soak: resident memory ${start_rss} kB at the start and ${end_rss} kB at the end (window at zoom 1), at most ${peak} kB in between"
if [ "$check_memory" -eq 1 ] && [ $((end_rss - start_rss)) -gt 1024 ]; then
  fail "resident memory grew by $((end_rss - start_rss)) kB"
fi
echo "soak: passed"
