#!/usr/bin/env bash
# cmake --install into an empty DESTDIR puts exactly the program's files in place, and the
# installed program runs.
# Usage: install_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
source "$(dirname "$0")/expected_files.sh"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

installed=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$(expected_files "$id")" ]; then
    echo "installed files differ from the expected ones (< installed, > expected):"
    diff <(echo "$installed") <(expected_files "$id") || true
    exit 1
fi

[ -x "$root/usr/bin/quilbex" ] || { echo "usr/bin/quilbex is not executable"; exit 1; }
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quilbex" --version)
[ "$shown" = "quilbex $version" ] || { echo "installed quilbex --version printed '$shown'"; exit 1; }

# The command line runs from where it is installed, with its manual beside the window's.
[ -x "$root/usr/bin/quilbex-cli" ] || { echo "usr/bin/quilbex-cli is not executable"; exit 1; }
shown=$("$root/usr/bin/quilbex-cli" --version)
[ "$shown" = "quilbex-cli $version" ] || { echo "installed quilbex-cli --version printed '$shown'"; exit 1; }
found=$(printf 'tea\neat\nzoo\n' | "$root/usr/bin/quilbex-cli" words --dictionary - tae)
[ "$found" = "$(printf 'eat\ntea')" ] || { echo "installed quilbex-cli words printed '$found'"; exit 1; }
gzip -t "$root/usr/share/man/man1/quilbex-cli.1.gz"

# Every PNG is the size its folder names.
for png in "$root"/usr/share/icons/hicolor/*x*/apps/"$id".png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4, $7*256+$8}')
    [ "${width}x${height}" = "$size" ] || { echo "$png is ${width}x${height}"; exit 1; }
done
gzip -t "$root/usr/share/man/man1/quilbex.1.gz"
echo "installed: $(echo "$installed" | wc -l) files"
