#!/usr/bin/env bash
# Sets up, builds and opens the window; arguments go to the program (a word list, say).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILBEX_TESTS=OFF -DQUILBEX_BENCH=OFF
cmake --build build -j"$(nproc)" --target quilbex
exec build/window/quilbex "$@"
