#!/usr/bin/env bash
# Runs atspi_test.py against the real program inside its own D-Bus session (where the
# accessibility bus starts on demand) and its own Xvfb.
#   atspi_test.sh PROGRAM
# Exit 77 (skipped) only when a tool it needs is not installed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for tool in dbus-run-session xvfb-run; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi2-core is not installed" >&2; exit 77; }
# Debian's AT-SPI bindings belong to the system's Python.
[ -x /usr/bin/python3 ] || { echo "python3 is not installed" >&2; exit 77; }
exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- /usr/bin/python3 "$here/atspi_test.py" "$1"
