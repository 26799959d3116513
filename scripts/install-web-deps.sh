#!/usr/bin/env bash
# Installs what the web build and its browser tests need, when any is missing:
# Debian's Emscripten, headless Chromium, and npm only where there is none yet
# (a node installed from elsewhere brings its own, and the two conflict); then
# the pinned npm packages of web/ into <build folder>/npm (default build-web).
# Usage: scripts/install-web-deps.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
npm_dir="${1:-build-web}/npm"

packages=(emscripten chromium dpkg-dev)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# puppeteer-core drives the system's Chromium: no install scripts, no browser download.
if [ ! -d "$npm_dir/node_modules/puppeteer-core" ] || ! cmp -s web/package-lock.json "$npm_dir/package-lock.json"; then
  mkdir -p "$npm_dir"
  cp web/package.json web/package-lock.json "$npm_dir/"
  npm ci --prefix "$npm_dir" --ignore-scripts --no-audit --no-fund
fi
