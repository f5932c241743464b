#!/usr/bin/env bash
# The real program in a real X window, paced: at the monitor's prompt the caption
# reads 100 % every second; F12 switches to max speed and back, the console's
# `speed` says which mode it is in, and a line typed at max speed arrives as typed. The console font in the working directory
# lights only the glyphs 6Ch-78h ("l" to "x"), so that the answer "speed real, ..."
# lights its tenth cell ("l") and "speed max, ..." its ninth ("x").
# Usage: real_time.sh RADIOLA
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
x_begin "$1"

fail() {
  echo "real time FAILED: $*"
  echo "--- the program's error output:"
  tail -40 "$work/stderr" 2>/dev/null || true
  exit 1
}

# An 8-pixel-wide 24-bit console font of 256 glyphs of 16 rows, glyphs 6Ch-78h lit.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
bytes() { head -c "$1" /dev/zero | tr '\0' "\\$(printf %03o "0x$2")"; }
{
  printf "BM$(le32 $((54 + 24 * 4096)))$(le32 0)$(le32 54)"
  printf "$(le32 40)$(le32 8)$(le32 4096)\\x01\\x00\\x18\\x00$(le32 0)$(le32 $((24 * 4096)))"
  printf "$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
  # Rows bottom-up: glyphs FFh-79h dark, 78h-6Ch lit, 6Bh-00h dark.
  bytes $((24 * 16 * (255 - 0x78))) 00
  bytes $((24 * 16 * (0x78 - 0x6C + 1))) ff
  bytes $((24 * 16 * 0x6C)) 00
} > "$work/console_font.bmp"

# "r,g,b" of one window pixel.
pixel() {
  import -window "$window" -crop "1x1+$1+$2" +repage -depth 8 txt:- |
    sed -n '2s/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1,\2,\3/p' | cut -d. -f1 | tr -d ' '
}
# Whether console cell (column, row) shows a lit glyph: 8 x 16 pixels a cell.
cell_lit() { [ "$(pixel $(($1 * 8 + 3)) $(($2 * 16 + 7)))" = "0,255,0" ]; }
speed() { x_caption | sed -n 's/.*speed: *\([0-9.]*\)%.*/\1/p'; }
console_line() {
  xdotool type --delay 30 "$1"
  x_keys Return
  sleep 0.5
}

x_start
x_run_program "$work" "$binary" 2>"$work/stderr"
sleep 2.5  # the first statistics, and a whole period after them

# Five captions a second apart: each near 100 %, their median within half a per cent.
readings=()
for _ in 1 2 3 4 5; do
  readings+=("$(speed)")
  sleep 1.05
done
echo "caption speeds: ${readings[*]}"
for r in "${readings[@]}"; do
  awk -v r="$r" 'BEGIN { exit !(r >= 98 && r <= 102) }' || fail "a caption read $r %"
done
median=$(printf '%s\n' "${readings[@]}" | sort -n | sed -n 3p)
awk -v r="$median" 'BEGIN { exit !(r >= 99.5 && r <= 100.5) }' || fail "median caption speed $median %"

# The console, opaque; its rows: ">alpha 255", "alpha 255", ">speed", the answer.
x_keys grave
sleep 0.3
console_line "alpha 255"
console_line "speed"
cell_lit 9 3 && ! cell_lit 8 3 || fail "the console does not answer 'speed real'"

# F12 while the console is shown: max speed, far above real time.
x_keys F12
sleep 2.5
fast=$(speed)
echo "caption speed at max: $fast"
awk -v r="$fast" 'BEGIN { exit !(r > 500) }' || fail "max speed reads $fast %"
console_line "speed"
cell_lit 8 5 && ! cell_lit 9 5 || fail "the console does not answer 'speed max'"

# Typing at max speed: each key held 150 ms (the machine repeats a held key after
# 0.7 s of machine time, a millisecond of host time at max speed), and every one
# arrives once, as the machine runs at real time while a key is down.
x_keys grave
sleep 0.3
x_press_slowly d 0 comma f
x_keys grave
sleep 0.3
console_line "copy typed"
[ -f "$work/typed.txt" ] || fail "no screen text written"
grep -qx -- '-->D0,F' "$work/typed.txt" || fail "typed at max speed, the screen shows: $(grep -- '-->' "$work/typed.txt")"

# And back to real time.
x_keys F12
sleep 2.5
back=$(speed)
awk -v r="$back" 'BEGIN { exit !(r >= 98 && r <= 102) }' || fail "back at real time the caption reads $back %"

x_quit_with_f10
echo "ok"
