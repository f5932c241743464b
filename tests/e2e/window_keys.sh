#!/usr/bin/env bash
# The real program in a real X window: real key presses reach the machine and the
# console, the picture and the caption show it, F10 ends the program cleanly.
#
# The working directory holds a small monitor of our own (mon32.bin) and bitmap
# fonts, which take precedence over the built-in ones, so that what the window
# must show does not depend on the firmware.
set -euo pipefail
radiola=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/radiola-e2e-XXXXXX)
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"  # a device that plays into nothing
xvfb_pid=""
radiola_pid=""
cleanup() {
    [ -n "$radiola_pid" ] && kill "$radiola_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
# A sanitizer build is not to fail on what libX11 leaves allocated at exit (a
# refused connection leaks inside XOpenDisplay). The suite's own suppressions are
# kept: LeakSanitizer reads only the last suppressions option it is given.
{ cat "$root/scripts/lsan.supp" 2>/dev/null || true; printf 'leak:libX11.so\n'; } > lsan.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp:print_suppressions=0"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The monitor: select every scan line, then forever copy the return lines into
# the first screen cell whenever a key is down.
#   F800 3E 00     MVI A,00h
#   F802 32 00 80  STA 8000h
#   F805 3A 01 80  LDA 8001h
#   F808 FE FF     CPI FFh
#   F80A CA 05 F8  JZ F805h
#   F80D 32 D0 76  STA 76D0h
#   F810 C3 05 F8  JMP F805h
printf '\x3e\x00\x32\x00\x80\x3a\x01\x80\xfe\xff\xca\x05\xf8\x32\xd0\x76\xc3\x05\xf8' > mon.part
head -c $((2048 - $(stat -c %s mon.part))) /dev/zero > mon.pad
cat mon.part mon.pad > mon32.bin
[ "$(stat -c %s mon32.bin)" -eq 2048 ] || fail "monitor image size"

# 8-pixel-wide 24-bit bitmaps, written byte by byte: name, height, default row
# byte (00 or ff), first and last top-down row of the other rows, their bytes.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
bytes() { head -c "$1" /dev/zero | tr '\0' "\\$(printf %03o "0x$2")"; }
bitmap() {
    local name=$1 height=$2 fill=$3 first=$4 last=$5 row=$6 size=$((24 * $2))
    {
        printf "BM$(le32 $((54 + size)))$(le32 0)$(le32 54)"
        printf "$(le32 40)$(le32 8)$(le32 "$height")\\x01\\x00\\x18\\x00$(le32 0)$(le32 "$size")"
        printf "$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
        # Rows are stored bottom-up.
        bytes $((24 * (height - 1 - last))) "$fill"
        for _ in $(seq "$first" "$last"); do "$row"; done
        bytes $((24 * first)) "$fill"
    } > "$name"
}
lit_glyph_row() { bytes 6 00; bytes 18 ff; }
dark_row() { bytes 24 00; }
# Screen font: every glyph dark except 7Dh (the code 'a' leaves: FDh), lit in
# its six shown columns. Console font: every glyph lit except the space.
bitmap rk_font.bmp 2048 00 $((8 * 0x7D)) $((8 * 0x7D + 7)) lit_glyph_row
bitmap console_font.bmp 4096 ff $((16 * 0x20)) $((16 * 0x20 + 15)) dark_row

# A display of our own; Xvfb picks a free number and tells it on fd 3.
exec 3> >(cat > display.txt)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >xvfb.log 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 display.txt)"
# X11 only: a refused connection must fail, not fall back to a text-terminal driver.
export SDL_VIDEODRIVER=x11

# This X server sometimes resets a new connection; every client call is retried.
retry() {
    for _ in $(seq 30); do "$@" 2>/dev/null && return 0; sleep 0.1; done
    fail "'$*' kept failing"
}

# The program itself is started again when its connection was the one refused.
window=""
for _ in $(seq 10); do
    "$radiola" >stdout.txt 2>stderr.txt &
    radiola_pid=$!
    for _ in $(seq 50); do
        window=$(xdotool search --name '^tape: ' 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        kill -0 "$radiola_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] && break
    wait "$radiola_pid" 2>/dev/null || true
    radiola_pid=""
    grep -q "Couldn't open X11 display" stderr.txt || break
done
[ -n "$window" ] || fail "no window: $(cat stderr.txt)"

# The keys go to the window under the pointer (no window manager, focus follows it).
retry xdotool mousemove --window "$window" 256 192
sleep 0.3

# "r,g,b" of one window pixel.
pixel() {
    import -window "$window" -crop "1x1+$1+$2" +repage -depth 8 txt:- |
        sed -n '2s/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1,\2,\3/p' | cut -d. -f1 | tr -d ' '
}
expect_pixel() {  # x y expected(a pattern) what
    local got
    for _ in $(seq 30); do
        got=$(pixel "$1" "$2")
        [[ "$got" =~ ^$3$ ]] && return 0
        sleep 0.1
    done
    fail "$4: pixel $1,$2 is $got, not $3"
}

[ "$(retry xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "512x384" ] || fail "window size"

# Cell (0, 0) lies at (22, 42): dark until the machine stores a key in it.
expect_pixel 24 44 "0,0,0" "first cell before any key"
# Held for a while: press and release in one event drain would pass the machine by.
retry xdotool keydown a
sleep 0.2
retry xdotool keyup a
expect_pixel 24 44 "168,168,168" "first cell after the machine saw 'a'"

# The console: backquote shows it (half-opaque green text over the screen), a
# command run with Return makes it opaque; backquote hides it again.
retry xdotool key grave
# SDL rounds the blend up at 24 bits per pixel and down at 32, whichever the display has.
expect_pixel 2 2 "0,12[78],0" "prompt cell of the console at alpha 128"
retry xdotool type --delay 30 "alpha 255"
retry xdotool key Return
expect_pixel 2 2 "0,255,0" "prompt cell after 'alpha 255'"
retry xdotool key grave
expect_pixel 2 2 "0,0,0" "border after hiding the console"
expect_pixel 24 44 "168,168,168" "first cell after hiding the console"

# The caption, rewritten every frame; the statistics appear after the first second.
sleep 1.2
caption=$(retry xdotool getwindowname "$window")
[[ "$caption" =~ ^tape:\ [01],\ render:\ [0-9]{4},\ fps:\ ([0-9]{4}),\ delay:\ [0-9]{3},\ speed:\ +[0-9]+\.[0-9]%,\ 78x30$ ]] ||
    fail "caption '$caption'"
[ "${BASH_REMATCH[1]}" != "0000" ] || fail "no frames counted: '$caption'"
[[ "$caption" != *"speed:  0.0%"* ]] || fail "the machine does not run: '$caption'"

# F10 ends the program with status 0.
retry xdotool key F10
for _ in $(seq 50); do kill -0 "$radiola_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$radiola_pid" 2>/dev/null && fail "F10 did not end the program"
status=0
wait "$radiola_pid" || status=$?
radiola_pid=""
[ "$status" -eq 0 ] || fail "exit status $status: $(cat stderr.txt)"
[ ! -s stderr.txt ] || fail "unexpected output on stderr: $(cat stderr.txt)"
echo "ok"
