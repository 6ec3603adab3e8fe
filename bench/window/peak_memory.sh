#!/bin/sh
# The real program's peak resident memory when idle and after the largest run: ten letters with
# Allow Shorter Words, Statistics and Anagram Output on (9,864,100 words). Runs quilbex under
# Xvfb, types and presses keys with xdotool, and reads VmHWM from /proc. Each round is a fresh
# process; prints every round and the median of the growth.
#
# Given a WORDLIST, each round instead measures an idle program, then the peak of one started
# with that list (loaded, regrouped and settled), and prints the growth beside the list's budget:
# its size, 8 bytes a line and 8 MiB.
#
#   bench/window/peak_memory.sh build/window/quilbex [rounds] [WORDLIST]
set -eu

program=${1:?usage: $0 path/to/quilbex [rounds] [WORDLIST]}
rounds=${2:-5}
list=${3:-}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

hwm() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
cputicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Waits until the process has used no CPU for a whole second.
settle() {
    last=-1
    while :; do
        now=$(cputicks "$1")
        [ "$now" = "$last" ] && return
        last=$now
        sleep 1
    done
}

if [ -n "$list" ]; then
    bytes=$(stat -c %s "$list")
    lines=$(grep -c . "$list" || true)
    budget=$(( (bytes + 8 * lines + 8 * 1024 * 1024) / 1024 ))
    growths=""
    i=0
    while [ "$i" -lt "$rounds" ]; do
        i=$((i + 1))
        QT_QPA_PLATFORM=xcb "$program" &
        pid=$!
        xdotool search --sync --name '^Quilbex v1e$' >/dev/null
        settle "$pid"
        idle=$(hwm "$pid")
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        QT_QPA_PLATFORM=xcb "$program" "$list" &
        pid=$!
        xdotool search --sync --name '^Quilbex v1e$' >/dev/null
        settle "$pid"
        after=$(hwm "$pid")
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        growth=$((after - idle))
        growths="$growths $growth"
        echo "round $i: idle peak ${idle} kB, peak with the list ${after} kB, growth ${growth} kB"
    done
    median=$(printf '%s\n' $growths | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    echo "list: ${bytes} bytes, ${lines} lines; budget (file + 8 B a line + 8 MiB): ${budget} kB"
    echo "median growth: ${median} kB"
    exit 0
fi

growths=""
i=0
while [ "$i" -lt "$rounds" ]; do
    i=$((i + 1))
    QT_QPA_PLATFORM=xcb "$program" &
    pid=$!
    window=$(xdotool search --sync --name '^Quilbex v1e$' | head -n 1)
    xdotool windowfocus --sync "$window"
    settle "$pid"
    idle=$(hwm "$pid")
    start=$(cputicks "$pid")
    # The focus starts in the input box; four Tabs reach Allow Shorter Words; Enter is Find.
    xdotool type --delay 20 abcdefghij
    xdotool key Tab Tab Tab Tab space Return
    settle "$pid"
    after=$(hwm "$pid")
    used=$(( $(cputicks "$pid") - start ))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    growth=$((after - idle))
    growths="$growths $growth"
    echo "round $i: idle peak ${idle} kB, peak after the run ${after} kB, growth ${growth} kB, run CPU ${used} ticks"
done
median=$(printf '%s\n' $growths | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "median growth: ${median} kB"
