#!/usr/bin/env bash
# The AppStream metainfo passes appstreamcli validate (without the network) and agrees with the
# rest of the program: its id, the desktop entry it launches, the current release.
# Usage: metainfo_test.sh METAINFO_FILE APP_ID VERSION
set -euo pipefail
file=$1 id=$2 version=$3
command -v appstreamcli >/dev/null || { echo "needs appstreamcli (appstream)"; exit 77; }

appstreamcli validate --no-net --explain "$file" || exit 1

failed=0
check() {
    local what=$1 expected=$2 found
    found=$(xmllint --xpath "$what" "$file" 2>/dev/null || true)
    [ "$found" = "$expected" ] || { echo "$what: '$found', expected '$expected'"; failed=1; }
}
command -v xmllint >/dev/null || { echo "needs xmllint (libxml2-utils)"; exit 77; }
check 'string(/component/id)' "$id"
check 'string(/component/launchable[@type="desktop-id"])' "$id.desktop"
check 'string(/component/releases/release[1]/@version)' "$version"
check 'string(/component/provides/binary)' quilbex
check 'string(/component/developer/@id)' io.github.quilbex
check 'string(/component/developer/name)' 'The Quilbex developers'
check 'count(/component/releases/release[@version and @date])' 1
check 'count(/component/screenshots/screenshot/image)' 1
[ "$(basename "$file")" = "$id.metainfo.xml" ] || { echo "file name $(basename "$file")"; failed=1; }
exit $failed
