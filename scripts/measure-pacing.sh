#!/usr/bin/env bash
# Figures of the paced run loop in a real X window (Xvfb), the built-in monitor
# at its prompt:
#   - the caption's speed once a second for SECONDS (default 20): median and range;
#   - the process's CPU use (user + system time from /proc) over 10 s at the prompt;
#   - the speed in max mode (F12), median of 5 captions.
# Usage: scripts/measure-pacing.sh build/radiola [SECONDS]
set -euo pipefail
radiola=$(realpath "$1")
seconds="${2:-20}"
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/radiola-measure-XXXXXX)
trap 'rm -rf "$work"' EXIT
# shellcheck source=scripts/x-session.sh
. "$root/scripts/x-session.sh"
x_start
x_run_program "$work" "$radiola"
sleep 2

speed() { x_caption | sed -n 's/.*speed: *\([0-9.]*\)%.*/\1/p'; }
stats() { sort -n | awk '{v[NR]=$1} END {printf "median %s, range %s .. %s (%d readings)\n", v[int((NR+1)/2)], v[1], v[NR], NR}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$program_pid/stat"; }

for _ in $(seq 1 "$seconds"); do speed; sleep 1; done | stats | sed 's/^/caption speed, real mode: /'

hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
echo "CPU at the prompt, real mode: $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN {printf "%.1f %%", 100 * t / hz / 10}') of one core over 10 s"

x_keys F12
sleep 2
for _ in 1 2 3 4 5; do sleep 1.1; speed; done | stats | sed 's/^/caption speed, max mode: /'
x_keys F12
x_keys F10
x_wait_exit 10 || true
