#!/usr/bin/env bash
# Sets up, builds and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target quilbex
exec build/window/quilbex "$@"
