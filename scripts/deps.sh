#!/usr/bin/env bash
# Installs the Debian 12 packages Quilbex builds, tests and runs with, when any is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build qt6-base-dev libgl-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth xdotool xclip x11-utils wamerican libxtst-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
