#!/usr/bin/env bash
# lintian finds no error and no warning in the .deb, nor a missing hardening feature or an
# unneeded section (which it reports as information only). Every ELF file in the package is also
# checked directly: position independent, relocations read-only and bound at start, a stack
# protector, no .comment section.
# Usage: lintian_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
for tool in cpack dpkg-deb lintian readelf; do
    command -v "$tool" >/dev/null || { echo "needs $tool (Debian packages dpkg-dev, lintian, binutils)"; exit 77; }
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
# -I: the information tags too, for the hardening ones. Running as root only draws a remark.
tags=$(lintian -I --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$tags" ] || echo "$tags"
if grep -E '^(E|W): ' <<<"$tags"; then
    echo "lintian reports errors or warnings"
    failed=1
fi
if grep -E '^[A-Z]: .*(hardening-|binary-has-unneeded-section)' <<<"$tags" >/dev/null; then
    echo "lintian finds the hardening incomplete"
    failed=1
fi

root="$out/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"
elves=0
while IFS= read -r -d '' file; do
    readelf -h "$file" >/dev/null 2>&1 || continue
    elves=$((elves + 1))
    name=${file#"$root"/}
    # Read whole before grep looks: grep -q leaving early would fail the pipe.
    header=$(readelf -h "$file") dynamic=$(readelf -d "$file") segments=$(readelf -lW "$file")
    symbols=$(readelf --dyn-syms -W "$file") sections=$(readelf -SW "$file")
    grep -Eq 'Type: +DYN' <<<"$header" || { echo "$name: not position independent"; failed=1; }
    grep -Eq 'FLAGS_1.*PIE' <<<"$dynamic" || { echo "$name: not a PIE executable"; failed=1; }
    grep -q GNU_RELRO <<<"$segments" || { echo "$name: no read-only relocations"; failed=1; }
    grep -Eq 'BIND_NOW|FLAGS.* NOW' <<<"$dynamic" || { echo "$name: relocations not bound at start"; failed=1; }
    grep -q __stack_chk_fail <<<"$symbols" || { echo "$name: no stack protector"; failed=1; }
    grep -q '__[a-z_]*_chk@' <<<"$symbols" || { echo "$name: no checked libc call"; failed=1; }
    ! grep -q ' \.comment ' <<<"$sections" || { echo "$name: has a .comment section"; failed=1; }
done < <(find "$root" -type f -print0)
[ "$elves" -gt 0 ] || { echo "no ELF file in the package"; failed=1; }
[ $failed -eq 0 ] && echo "$(basename "$deb"): lintian clean, $elves ELF files hardened"
exit $failed
