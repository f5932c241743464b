#!/usr/bin/env bash
# Installs what is missing, builds the Release program and runs it.
# Usage: ./run.sh [OPTION]... [program-file]   (radiola --help lists the options)
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target radiola -j"$(nproc)"
exec "$root/build/radiola" "$@"
