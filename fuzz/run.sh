#!/usr/bin/env bash
# Builds the fuzz target with clang under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# it for SECONDS (default 60), starting from the committed seeds. Further arguments go to libFuzzer,
# e.g. fuzz/run.sh 3600 -jobs=2 -workers=2.
# New inputs go to build-fuzz/corpus, anything that fails to build-fuzz/artifacts/; the run fails
# on the first crash, sanitizer report or disagreement with the model.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${QUILBEX_FUZZ_BUILD:-build-fuzz}

CXX=${CXX:-clang++} cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILBEX_FUZZ=ON \
    -DQUILBEX_WINDOW=OFF -DQUILBEX_BENCH=OFF >/dev/null
cmake --build "$build" --target quilbex_fuzz

mkdir -p "$build/corpus" "$build/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
"$build/fuzz/quilbex_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$@" "$build/corpus" fuzz/corpus
