#!/usr/bin/env bash
# Installs the Debian 12 packages Quilbex needs, when any is missing.
#   scripts/deps.sh run    what building and running the program takes
#   scripts/deps.sh test   that, and what the tests and benchmarks take
#   scripts/deps.sh docs   that, and what retaking the screenshots takes
set -euo pipefail
run_packages=(build-essential cmake ninja-build qt6-base-dev libgl-dev fonts-liberation2)
# qt6-translations-l10n: the tests show that Qt's German and French never reach a message.
test_packages=(qt6-translations-l10n libgtest-dev libgmock-dev libbenchmark-dev libx11-dev xvfb xauth xdotool xclip x11-utils wamerican wamerican-huge
               desktop-file-utils appstream libxml2-utils groff-base man-db dpkg-dev file lintian libxtst-dev
               clang libclang-rt-14-dev clang-format
               weston qt6-wayland openbox dbus-daemon at-spi2-core python3-pyatspi)
# Only for retaking the README's screenshots (scripts/screenshots.sh).
docs_packages=(imagemagick qt6ct)
case "${1:-}" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    docs) packages=("${run_packages[@]}" "${test_packages[@]}" "${docs_packages[@]}") ;;
    *) echo "usage: $0 run|test|docs" >&2; exit 2 ;;
esac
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
