#!/usr/bin/env bash
# Times quilbex-cli as whole processes against its anchors and prints medians and ratios:
#   phrases      against wordplay -v -a and an, same word list, and whether the phrase sets agree
#   phrases      of an 18-letter name into a pipe, against pipe_writer writing as many bytes
#   words        --shorter on american-english-huge, against an -w
#   arrange      --shorter of 10 letters into wc -c, against pipe_writer --fresh of as many bytes
#   memory       peak resident size of the 18-letter phrase search, against its budget
# The peers come from the Debian packages an and wordplay (installed in /usr/games); a peer that
# is absent is skipped. They are benchmark anchors only, never needed to build or test.
# Usage: bench/cli/run.sh [BUILD_DIR] [REPETITIONS]
set -euo pipefail
build=${1:-build}
reps=${2:-5}
cli=$build/cli/quilbex-cli
writer=$build/bench/pipe_writer
for f in "$cli" "$writer"; do
    [ -x "$f" ] || { echo "needs $f: build with -DQUILBEX_BENCH=ON"; exit 1; }
done
export PATH=$PATH:/usr/games
export LC_ALL=C
have() { command -v "$1" >/dev/null; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The figures' word list: the lines of american-english that are all lowercase a-z.
list=$work/lower.txt
grep -x '[a-z]*' /usr/share/dict/american-english >"$list"
huge=/usr/share/dict/american-english-huge

# Median wall time in seconds of running a command line reps times, output thrown away. A command
# without a pipe is started directly, so no shell's start-up is counted; a pipeline runs under sh.
median() {
    python3 - "$reps" "$1" <<'PY'
import shlex, statistics, subprocess, sys, time
reps, line = int(sys.argv[1]), sys.argv[2]
args = ["sh", "-c", line] if "|" in line else shlex.split(line)
times = []
for _ in range(reps):
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, check=False)
    times.append(time.perf_counter() - start)
print("%.4f" % statistics.median(times))
PY
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# Each phrase as its words sorted, the phrases sorted: a set to compare.
normalize() { tr 'A-Z' 'a-z' | awk '{n = split($0, w, " "); for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (w[j] < w[i]) {t = w[i]; w[i] = w[j]; w[j] = t}; s = w[1]; for (i = 2; i <= n; ++i) s = s " " w[i]; print s}' | sort; }

echo "quilbex-cli against its anchors, $reps repetitions, medians of whole-process wall times"
echo "word list: $(wc -l <"$list") all-lowercase lines of american-english"
echo
for text in paulmartin persiangulf anagramfinder; do
    ours=$(median "'$cli' phrases --dictionary '$list' $text")
    phrases=$("$cli" phrases --count --dictionary "$list" $text)
    line="phrases $text (${#text} letters, $phrases phrases): quilbex-cli $ours s"
    "$cli" phrases --dictionary "$list" $text | normalize >"$work/ours"
    if have wordplay; then
        theirs=$(median "wordplay -v -a -f '$list' $text")
        wordplay -s -v -a -f "$list" $text | normalize >"$work/wordplay"
        same=$(cmp -s "$work/ours" "$work/wordplay" && echo same || echo DIFFERENT)
        line+=", wordplay $theirs s ($(ratio "$theirs" "$ours")x, $same set)"
    fi
    if have an; then
        theirs=$(median "an -d '$list' $text")
        an -d "$list" $text | normalize >"$work/an"
        same=$(cmp -s "$work/ours" "$work/an" && echo same || echo DIFFERENT)
        line+=", an $theirs s ($(ratio "$theirs" "$ours")x, $same set)"
    fi
    echo "$line"
done
echo

name=williamshakespeare
bytes=$("$cli" phrases --dictionary "$list" $name | wc -c)
lines=$("$cli" phrases --count --dictionary "$list" $name)
ours=$(median "'$cli' phrases --dictionary '$list' $name | wc -c")
floor=$(median "'$writer' $bytes | wc -c")
echo "phrases $name: $lines phrases, $bytes bytes into wc -c: quilbex-cli $ours s," \
    "pipe_writer $floor s, ratio $(ratio "$ours" "$floor")," \
    "$(awk -v a="$lines" -v b="$ours" 'BEGIN {printf "%.0f", a / b}') lines a second"

if [ -f "$huge" ]; then
    ours=$(median "'$cli' words --shorter --dictionary '$huge' persiangulf")
    line="words --shorter persiangulf on american-english-huge: quilbex-cli $ours s"
    if have an; then
        theirs=$(median "an -w -d '$huge' persiangulf")
        line+=", an -w $theirs s ($(ratio "$theirs" "$ours")x)"
    fi
    echo "$line"
fi

bytes=$("$cli" arrange --shorter abcdefghij | wc -c)
ours=$(median "'$cli' arrange --shorter abcdefghij | wc -c")
floor=$(median "'$writer' --fresh $bytes | wc -c")
echo "arrange --shorter abcdefghij, $bytes bytes into wc -c: quilbex-cli $ours s," \
    "pipe_writer --fresh $floor s, ratio $(ratio "$ours" "$floor")"

peak=$( { /usr/bin/time -f '%M' "$cli" phrases --dictionary "$list" $name >/dev/null; } 2>&1)
budget=$(( ($(stat -c %s "$list") + 8 * $(wc -l <"$list")) / 1024 + 8192 ))
echo "memory, phrases $name: peak $peak KiB resident; budget (list + 8 B a line + 8 MiB) $budget KiB"
