#!/usr/bin/env bash
# cpack -G DEB builds quilbex_<version>_<arch>.deb holding the installed files, with Depends
# computed from the binary plus the font the window uses, and real control fields.
# Usage: deb_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
source "$(dirname "$0")/expected_files.sh"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "needs $tool (Debian package dpkg-dev)"; exit 77; }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
deb="$out/quilbex_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $(basename "$deb") among:"; ls "$out"; exit 1; }

failed=0
fail() { echo "$*"; failed=1; }
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = quilbex ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Section)" ] || fail "no Section"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# A summary line and a paragraph of at least a few lines.
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 4 ] || fail "Description too short: $description"
depends=$(field Depends)
depended=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation2; do
    grep -qxF "$needed" <<<"$depended" || fail "Depends lacks $needed: $depends"
done
# Without qt6-wayland the window runs under Xwayland on a Wayland desktop.
tr ',' '\n' <<<"$(field Recommends)" | awk '{print $1}' | grep -qxF qt6-wayland ||
    fail "Recommends lacks qt6-wayland: $(field Recommends)"

contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)
if [ "$contents" != "$(expected_files "$id")" ]; then
    fail "package contents differ from the installed files (< package, > expected):"
    diff <(echo "$contents") <(expected_files "$id") || true
fi
for program in quilbex quilbex-cli; do
    mode=$(dpkg-deb -c "$deb" | awk -v path="./usr/bin/$program" '$6 == path {print $1}')
    [ "$mode" = "-rwxr-xr-x" ] || fail "usr/bin/$program has mode $mode"
done
# The command line's manual is in the package and opens as a manual page.
unpacked="$out/unpacked"
dpkg-deb -x "$deb" "$unpacked"
zcat "$unpacked/usr/share/man/man1/quilbex-cli.1.gz" | grep -q '^\.TH QUILBEX-CLI 1 ' ||
    fail "usr/share/man/man1/quilbex-cli.1.gz is not the command line's manual"
[ "$("$unpacked/usr/bin/quilbex-cli" arrange --count abc)" = 6 ] || fail "the packaged quilbex-cli does not run"
grep -q "quilbex-cli" <<<"$description" || fail "Description does not mention quilbex-cli"

# The documents of a Debian package: the machine-readable copyright and the changelog.
root="$out/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"
doc="$root/usr/share/doc/quilbex"
head -1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
grep -q '^License: Expat' "$doc/copyright" || fail "copyright names no Expat (MIT) licence"
zcat "$doc/changelog.gz" | head -1 | grep -q "^quilbex ($version) " || fail "changelog.gz does not start with $version"

# Each man page names the paths of the prefix the package installs to: every /usr path it gives,
# but the system's word lists, is a file of the package.
for page in "$root"/usr/share/man/man*/*.gz; do
    name=${page#"$root"/}
    text=$(zcat "$page")
    ! grep -q /usr/local <<<"$text" || fail "$name names /usr/local"
    for path in $(grep -oE '/usr/[^ "]+' <<<"$text" | sort -u); do
        case $path in /usr/share/dict | /usr/share/dict/*) continue ;; esac
        [ -e "$root$path" ] || fail "$name names $path, which the package does not hold"
    done
done

[ $failed -eq 0 ] && echo "$(basename "$deb"): Depends: $depends"
exit $failed
