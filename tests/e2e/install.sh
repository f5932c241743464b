#!/usr/bin/env bash
# Installed like a desktop program: cmake --install into a scratch prefix puts the
# executable, the shipped programs, the manual page, the desktop entry and its icon
# in their places, the installed program finds its programs and runs, and the
# manual page renders with man -l and names every option and console command the
# program has. Then the .deb from CPack, installed with dpkg into a scratch root,
# runs the same. No X server: the runs are headless.
set -uo pipefail
radiola=$(realpath "$1")
build=$(dirname "$radiola")
work=$(mktemp -d /tmp/radiola-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY

fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >install.log 2>&1 || fail "cmake --install: $(cat install.log)"
for file in bin/radiola share/man/man1/radiola.1 share/applications/radiola.desktop \
            share/icons/hicolor/scalable/apps/radiola.svg share/radiola/files/snake.rk share/doc/radiola/README.md; do
  [ -s "prefix/$file" ] || fail "not installed: $file"
done
[ -x prefix/bin/radiola ] || fail "the executable is not executable"
for key in 'Type=Application' 'Exec=radiola %f' 'Icon=radiola' 'Categories=Game;Emulator;'; do
  grep -qxF "$key" prefix/share/applications/radiola.desktop || fail "desktop entry lacks $key"
done
grep -q '^<svg xmlns="http://www.w3.org/2000/svg"' prefix/share/icons/hicolor/scalable/apps/radiola.svg &&
  [ "$(tail -1 prefix/share/icons/hicolor/scalable/apps/radiola.svg)" = "</svg>" ] || fail "the icon is no SVG"

# The installed program, started from PATH in another directory, finds the shipped
# programs where the install put them.
mkdir run && cd run
printf 'ls\nload snake.rk\n?\n' >session.txt
PATH="$work/prefix/bin:$PATH" timeout 20 radiola --headless --script session.txt >stdout.txt 2>stderr.txt ||
  fail "installed run: status $?: $(cat stderr.txt)"
grep -q 'snake.rk' stdout.txt || fail "installed run: ls: $(cat stdout.txt)"
grep -q 'Начальный адрес: 1000' stdout.txt || fail "installed run: load: $(cat stdout.txt)"
cd "$work"

# The manual page: rendered, and every option and console command in it. Its key
# names are Cyrillic, so it is read as a user's UTF-8 terminal reads it, whatever
# locale the test runs in (with none, man renders ASCII and warns of every letter).
LC_ALL=C.UTF-8 MANWIDTH=100 man -l prefix/share/man/man1/radiola.1 >man.txt 2>man.err || fail "man -l: $(cat man.err)"
[ ! -s man.err ] || fail "man -l warns: $(cat man.err)"
for section in NAME SYNOPSIS OPTIONS KEYS 'CONSOLE COMMANDS' SCRIPTS FILES 'EXIT STATUS'; do
  grep -qx "$section" man.txt || fail "manual page lacks $section"
done
for option in $(prefix/bin/radiola --help | grep -o '^  --[a-z-]*'); do
  grep -qE "^ +$option( |,|$)" man.txt || fail "manual page lacks the option $option"
done
# The console's ? lists one command a line, its name first, "?" the last of them
# (the hotkeys follow).
sed -n '/^>?$/,$p' run/stdout.txt | awk 'NF >= 3 && $2 == "-" {print $1; if ($1 == "?") exit}' >commands.txt
[ "$(wc -l <commands.txt)" -ge 20 ] || fail "the console's command list: $(cat run/stdout.txt)"
while read -r command; do
  grep -qE "^ +$(printf '%s' "$command" | sed 's/[?]/\\?/')( |$)" man.txt || fail "manual page lacks the console command $command"
done <commands.txt

# The package: made by CPack, installed into a scratch root where dpkg allows it.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat cpack.log)"
deb=$(ls package/radiola_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no .deb: $(cat cpack.log)"
dpkg-deb -f "$deb" Depends | grep -q libsdl1.2 || fail "the package does not depend on SDL: $(dpkg-deb -f "$deb" Depends)"
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
if dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >dpkg.log 2>&1; then
  [ -x "$root/usr/bin/radiola" ] || fail "dpkg: no /usr/bin/radiola"
  "$root/usr/bin/radiola" --version | grep -qx 'radiola [0-9.]*' || fail "the packaged program does not run"
  printf 'load chars.rk\nquit 4\n' >deb.txt
  timeout 20 "$root/usr/bin/radiola" --headless --script deb.txt >deb.out 2>&1
  [ $? -eq 4 ] || fail "the packaged program's run: $(cat deb.out)"
  grep -q 'Начальный адрес: 0800' deb.out || fail "the packaged program's files: $(cat deb.out)"
else
  echo "dpkg cannot install into a scratch root here: $(tail -1 dpkg.log)"
fi
echo ok
