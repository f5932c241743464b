#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing,
# and the pinned assembler the firmware is built with.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  libsdl1.2-dev libpng-dev libx11-dev
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick
  man-db dpkg-dev file python3
  clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
# Node.js may come from another source that bundles npm; ask for Debian's only when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ -f firmware/package.json ] && [ ! -d firmware/node_modules ]; then
  (cd firmware && npm ci --no-audit --no-fund)
fi
