#!/usr/bin/env bash
# Start-up against the minimal Qt window, as a series: the start-up benchmark run N times (25
# starts of each program a run), each run's ratio of medians, and the median of those ratios. One
# run moves by a tenth with the machine's load; a series shows where it sits. The program's starts
# are measured with its font choice kept from an earlier start, and for the first time.
# Usage: bench/window/start_ratio.sh [build folder] [runs] [other program to compare]
set -euo pipefail
build="${1:-build}"
runs="${2:-10}"
other="${3:-}"
for _ in $(seq "$runs"); do
    TMPDIR=/tmp QT_QPA_PLATFORM=xcb QUILBEX_BENCH_OTHER_PROGRAM="$other" \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/window_bench" \
        --benchmark_filter='BM_Start' --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, '/_median"/ { split($1, name, "/"); gsub(/"/, "", name[1]); printf "%s %s\n", name[1], $3 }'
    echo --
done | python3 -c '

import statistics, sys
runs, run = [], {}
for line in sys.stdin:
    if line.strip() == "--":
        runs.append(run)
        run = {}
    else:
        name, ms = line.split()
        run[name] = float(ms)
def series(name):
    ratios = [r[name] / r["BM_StartMinimalQtWindow"] for r in runs if name in r]
    ms = statistics.median(r[name] for r in runs if name in r)
    print(f"{name}: median {ms:.1f} ms; ratios", " ".join(f"{x:.2f}" for x in ratios),
          f"median {statistics.median(ratios):.3f}")
minimal = statistics.median(r["BM_StartMinimalQtWindow"] for r in runs)
print(f"BM_StartMinimalQtWindow: median {minimal:.1f} ms")
series("BM_StartProgram")
if all("BM_StartProgramFirstTime" in r for r in runs):
    series("BM_StartProgramFirstTime")
if all("BM_StartOtherBuild" in r for r in runs):
    series("BM_StartOtherBuild")
'
