#!/usr/bin/env bash
# The README's pictures in docs/ are what scripts/docs-screenshots.sh makes from this
# build, pixel for pixel. When a change means to alter them (the console's look, the
# firmware, a shipped program), make them again with scripts/docs-screenshots.sh and
# commit them with the change.
set -uo pipefail
radiola=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/radiola-pictures-XXXXXX)
trap 'rm -rf "$work"' EXIT
unset DISPLAY

"$root/scripts/docs-screenshots.sh" "$radiola" "$work" >"$work/made.txt" 2>&1 ||
  { echo "FAIL: scripts/docs-screenshots.sh: $(cat "$work/made.txt")"; exit 1; }
status=0
for made in "$work"/*.png; do
  name=$(basename "$made")
  committed="$root/docs/$name"
  if [ ! -f "$committed" ]; then
    echo "FAIL: docs/$name is not committed"
    status=1
    continue
  fi
  differing=$(compare -metric AE "$committed" "$made" null: 2>&1 >/dev/null)
  if [ "$differing" != "0" ]; then
    echo "FAIL: docs/$name differs from what scripts/docs-screenshots.sh makes ($differing pixels): run it and commit the pictures"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo ok
exit "$status"
