#!/usr/bin/env bash
# The speaker heard from the real program, through SDL's disk audio driver: a
# program that toggles EI and DI with a 2,000-cycle period for half a second sounds
# at 1,000 Hz; the monitor's bell (07h printed through F809h) is a tone of its own;
# after `sound off` in the console nothing is heard; a ten-second tone stops when
# the machine is paused, and at max speed it is heard only while the typing that
# started it keeps the machine at real speed; with no usable audio driver the
# program runs on and says why once.
# Usage: sound.sh RADIOLA
set -euo pipefail
binary="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'x_cleanup; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
# The driver sleeps this long between its 512-sample buffers: close to the 11.6 ms
# a sound card takes, so that the program's own pacing decides what is heard.
export SDL_DISKAUDIODELAY=11
source "$here/../../scripts/x-session.sh"

fail() {
  echo "sound FAILED: $*"
  echo "--- the program's error output:"
  tail -20 "$work/stderr"
  exit 1
}

console_line() {
  x_keys grave
  for line in "$@"; do
    xdotool type --delay 30 "$line"
    x_keys Return
  done
  x_keys grave
}

# 0100h: LXI D,500; then each period EI, 65 turns of DCR B/JNZ, DI, 65 turns,
# NOP, DCX D, MOV A,D, ORA E, JNZ: 2,000 cycles; RET to the monitor.
# 0119h: MVI C,07h; CALL F809h; RET: the bell.
# 011Fh: LXI D,5000; JMP 0103h: the tone for ten seconds.
mkdir "$work/files"
printf '\xe6\x01\x00\x01\x24\x11\xf4\x01\xfb\x06\x41\x05\xc2\x06\x01\xf3\x06\x41\x05\xc2\x0d\x01\x00\x1b\x7a\xb3\xc2\x03\x01\xc9%b' \
  '\x0e\x07\xcd\x09\xf8\xc9\x11\x88\x13\xc3\x03\x01' >"$work/files/tone.rk"
ln -s "$binary" "$work/radiola"
x_start
x_run_program "$work" "$work/radiola" "$work/files/tone.rk" 2>"$work/stderr" || fail "no window"
sleep 1.5
x_press_slowly g 1 0 0 Return
sleep 1.5
x_press_slowly g 1 1 9 Return
sleep 0.8
console_line "sound off"
sleep 0.5
x_press_slowly g 1 1 9 Return
sleep 0.8
console_line "sound on"
x_press_slowly g 1 1 f Return
sleep 1
console_line pause
sleep 0.5
console_line "speed max" cont
sleep 1
x_press_slowly g 1 1 f Return
sleep 1.5
x_keys F10
x_wait_exit 30 || fail "F10 did not end the program"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status"

# The sounds in the recording, each as start and length in seconds, its frequency
# and its number of rising zero crossings: a sound is a run of samples with no more
# than 50 ms of silence inside it. The frequency comes from the periods near the
# median one, so a buffer the disk driver takes early or late (it only sleeps
# between buffers) spoils no more than the periods it falls in.
sounds="$(od -A n -t d2 -v -w2 "$work/sound.raw" | awk '
  function close_sound(   i, j, p) {
    if (first >= 0) {
      for (i = 2; i < crossings; i++) {
        p = period[i]
        for (j = i - 1; j >= 1 && period[j] > p; j--) period[j + 1] = period[j]
        period[j + 1] = p
      }
      # The mean of the periods within 5 % of the median one.
      median = period[int(crossings / 2)]; sum = 0; count = 0
      for (i = 1; i < crossings; i++)
        if (period[i] > median * 0.95 && period[i] < median * 1.05) { sum += period[i]; count++ }
      f = count > 0 ? 44100 * count / sum : 0
      printf "%.3f %.3f %.1f %d\n", first / 44100, (last - first) / 44100, f, crossings
    }
    first = -1; crossings = 0
  }
  BEGIN { first = -1; previous = 0 }
  {
    s = $1 + 0
    if (s != 0) {
      if (first >= 0 && n - last > 2205) close_sound()
      if (first < 0) first = n
      last = n
    }
    # The tail of a tone decays to zero from below: that is no crossing.
    if (previous < 0 && s > 0) {
      position = n - 1 + (-previous) / (s - previous)
      if (crossings > 0) period[crossings] = position - last_cross
      last_cross = position
      crossings++
    }
    previous = s; n++
  }
  END { close_sound() }')"
echo "$sounds" | sed 's/^/sound: start, length, Hz, crossings: /'
[ "$(echo "$sounds" | grep -c .)" -eq 4 ] ||
  fail "expected the tone, one bell, the long tone until the pause and at max speed, heard: $sounds"
read -r start length frequency crossings <<<"$(echo "$sounds" | sed -n 1p)"
awk -v f="$frequency" -v l="$length" 'BEGIN { exit !(f > 990 && f < 1010 && l > 0.45 && l < 0.7) }' ||
  fail "the tone is $frequency Hz for $length s, not 1,000 Hz for half a second"
read -r start length frequency crossings <<<"$(echo "$sounds" | sed -n 2p)"
awk -v f="$frequency" -v n="$crossings" 'BEGIN { b = 2000000 / 1291; exit !(f > b * 0.99 && f < b * 1.01 && n >= 28 && n <= 32) }' ||
  fail "the bell is $frequency Hz with $crossings periods, not 1,549 Hz with 32"
read -r start length frequency crossings <<<"$(echo "$sounds" | sed -n 3p)"
awk -v l="$length" 'BEGIN { exit !(l > 0.5 && l < 4) }' || fail "the long tone went on for $length s around the pause"
read -r start length frequency crossings <<<"$(echo "$sounds" | sed -n 4p)"
awk -v l="$length" 'BEGIN { exit !(l < 1) }' || fail "at max speed the tone was heard for $length s"

# No device: the program comes up, runs and says why there is no sound.
SDL_AUDIODRIVER=no-such-driver x_run_program "$work" "$work/radiola" 2>"$work/stderr" || fail "no window without sound"
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "the program died without sound"
grep -q 'Звука нет: .' "$work/stderr" || fail "no word on standard error that there is no sound"
[ "$(grep -c 'Звука нет' "$work/stderr")" -eq 1 ] || fail "the missing sound was reported more than once"
x_keys F10
x_wait_exit 30 || fail "F10 did not end the program without sound"
echo ok
