#!/usr/bin/env bash
# The man page renders without a single warning from groff or man, has the sections a user
# looks for, and documents every option that --help lists (and, given COMMANDs, every option
# that PROGRAM COMMAND --help lists).
# Usage: man_page_test.sh MAN_PAGE PROGRAM [COMMAND]...
set -euo pipefail
page=$1 program=$2
shift 2
command -v groff >/dev/null || { echo "needs groff (groff-base)"; exit 77; }

warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "groff: $warnings"; exit 1; }
if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "man: $warnings"; exit 1; }
fi

text=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$page")
failed=0
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES EXAMPLES "EXIT STATUS"; do
    grep -q "^$section\$" <<<"$text" || { echo "no section $section"; failed=1; }
done
grep -q "Word lists" <<<"$text" || { echo "no description of word lists"; failed=1; }
listed() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" --help | grep -E '^ +-'; }
options=$({
    listed
    for command in "$@"; do
        listed "$command"
    done
} | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || { echo "$program --help lists no options"; exit 1; }
for command in "$@"; do
    grep -q "^\.B $(basename "$program") $command\$" "$page" || { echo "no synopsis of $command"; failed=1; }
done
for option in $options; do
    grep -q -- "$option" <<<"$text" || { echo "the man page does not mention $option"; failed=1; }
done
exit $failed
