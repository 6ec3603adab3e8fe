#!/usr/bin/env bash
# --help and --version answer without any display; mistakes get a message on stderr and a
# non-zero status, without a window.
# Usage: command_line_test.sh QUILBEX VERSION
set -uo pipefail
program=$1 version=$2
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# The locale the program runs in.
locale=(LC_ALL=C.UTF-8)
# Runs the program without a display, in $locale; sets status, stdout and stderr.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE -u LC_ALL "${locale[@]}" "$program" "$@" >"$out" 2>"$err"
    status=$?
    stdout=$(cat "$out") stderr=$(cat "$err")
}
# expect ARGS... -- STATUS STDOUT_PATTERN STDERR_PATTERN (grep -E; empty pattern: must be empty)
expect() {
    local args=() pattern
    while [ "$1" != -- ]; do args+=("$1"); shift; done
    shift
    run "${args[@]}"
    local what="quilbex ${args[*]}"
    if [ "$1" = nonzero ]; then
        [ "$status" -ne 0 ] || { echo "$what: status 0"; failed=1; }
    else
        [ "$status" -eq "$1" ] || { echo "$what: status $status, expected $1"; failed=1; }
    fi
    for stream in stdout stderr; do
        pattern=$2
        shift
        if [ -z "$pattern" ]; then
            [ -z "${!stream}" ] || { echo "$what: unexpected $stream: ${!stream}"; failed=1; }
        else
            grep -Eq -- "$pattern" <<<"${!stream}" || { echo "$what: $stream lacks /$pattern/: ${!stream}"; failed=1; }
        fi
    done
}

v=${version//./\\.}
expect --version -- 0 "^quilbex $v\$" ""
expect -v -- 0 "^quilbex $v\$" ""
expect --help -- 0 "^Usage: .*quilbex \[options\] \[WORDLIST\]" ""
expect -h -- 0 "--version" ""
# Qt's own options are left for Qt, not refused.
expect -style fusion --version -- 0 "^quilbex $v\$" ""
expect --no-such-option -- nonzero "" "Unknown option 'no-such-option'.*"
expect -x words.txt -- nonzero "" "Unknown option 'x'"
expect one.txt two.txt -- nonzero "" "only one word list"
expect -platform -- nonzero "" "Missing value after '-platform'"
# Every mistake points at --help.
expect --bogus -- nonzero "" "quilbex --help"

# One language per message: in a German or French locale, whose translations of Qt's parser texts
# (qt6-translations-l10n) would say "Aufruf:" or "Option inconnue", every line stays English.
for lang in de_DE.UTF-8 fr_FR.UTF-8; do
    locale=(LANG="$lang" LANGUAGE="${lang%%_*}")
    expect --help -- 0 "^Usage: .*quilbex \[options\] \[WORDLIST\]" ""
    grep -q "^Options:" <<<"$stdout" || { echo "$lang: quilbex --help lacks Options: $stdout"; failed=1; }
    grep -q "^Arguments:" <<<"$stdout" || { echo "$lang: quilbex --help lacks Arguments: $stdout"; failed=1; }
    expect --no-such-option -- nonzero "" "^quilbex: Unknown option 'no-such-option'\."
    expect -platform -- nonzero "" "Missing value after '-platform'"
done
exit $failed
