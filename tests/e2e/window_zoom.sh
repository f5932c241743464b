#!/usr/bin/env bash
# The real program on a 2560 x 1600 desktop: the window opens at zoom 3 (1536 x
# 1152), Print Screen writes a 512 x 384 PNG that is exactly what the window shows
# at a third of its size, `screenshot name` writes under that name and never over
# a file, `zoom 2` and Alt+3 resize the window, F10 ends the program with status 0.
# Usage: window_zoom.sh RADIOLA
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/x-session.sh"
x_begin "$1"

fail() {
  echo "window zoom FAILED: $*"
  echo "--- the program's error output:"
  tail -40 "$work/stderr"
  exit 1
}

window_size() {
  xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Waits up to 5 s for the window to take a size.
expect_size() {
  local tries
  for tries in $(seq 1 50); do
    [ "$(window_size)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window is $(window_size), not $1 ($2)"
}

console_line() {
  xdotool type --delay 30 "$1"
  x_keys Return
  sleep 0.5
}

# The cursor line (pixel row 8 of every cell of the 78 x 30 grid at y 42) blinks,
# and the РУС/ЛАТ indicator at the top right is the emulator's, not the machine's:
# both are blacked out before pictures are compared.
mask_blinking() {
  local draw="rectangle 488,0 511,15" row
  for row in $(seq 0 29); do draw="$draw rectangle 0,$((42 + 10 * row + 8)) 511,$((42 + 10 * row + 8))"; done
  convert "$1" -fill black -draw "$draw" "$2"
}

X_SCREEN=2560x1600x24 x_start
x_run_program "$work" "$binary" 2>"$work/stderr" || fail "no window"
expect_size 1536x1152 "zoom 3 on a 2560 x 1600 desktop"
sleep 1

x_keys Print
sleep 0.5
shot="$(cd "$work" && ls screenshot-*.png 2>/dev/null | head -1)"
[ -n "$shot" ] || fail "Print Screen wrote no screenshot-*.png"
[[ "$shot" =~ ^screenshot-[0-9]{4}\.[0-9]{2}\.[0-9]{2}-[0-9]{2}\.[0-9]{2}\.[0-9]{2}\.png$ ]] || fail "name $shot"
[ "$(identify -format '%w %h %[channels]' "$work/$shot")" = "512 384 srgb" ] ||
  fail "$shot is $(identify -format '%w %h %[channels]' "$work/$shot")"

# What the X server shows, every third pixel, against the screenshot.
import -window "$window" "$work/window.png"
convert "$work/window.png" -sample 512x384\! "$work/window-1x.png"
mask_blinking "$work/window-1x.png" "$work/a.png"
mask_blinking "$work/$shot" "$work/b.png"
differ="$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)"
[ "$differ" = "0" ] || fail "the screenshot differs from the window in $differ pixels"
# And the window really is made of 3 x 3 blocks: enlarging the third back gives it whole.
convert "$work/window-1x.png" -sample 1536x1152\! "$work/window-3x.png"
differ="$(compare -metric AE "$work/window.png" "$work/window-3x.png" null: 2>&1 || true)"
[ "$differ" = "0" ] || fail "the window is not made of 3 x 3 blocks ($differ pixels)"

x_keys grave
console_line "screenshot shot"
[ -f "$work/shot.png" ] || fail "screenshot shot wrote no shot.png"
before="$(md5sum <"$work/shot.png")"
console_line "screenshot shot.png"
[ "$(md5sum <"$work/shot.png")" = "$before" ] || fail "shot.png was overwritten"
console_line "screenshot ../up.png"
[ ! -e "$work/../up.png" ] || fail "a name with a directory was written"

console_line "zoom 2"
expect_size 1024x768 "zoom 2"
x_keys alt+3
expect_size 1536x1152 "Alt+3"

x_quit_with_f10
echo "window zoom: passed"
