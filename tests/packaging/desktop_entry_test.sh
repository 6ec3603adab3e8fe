#!/usr/bin/env bash
# The menu entry passes desktop-file-validate without a remark and names the program's own id,
# command and icon; it claims no MIME type, which would make it the handler of other files.
# Usage: desktop_entry_test.sh DESKTOP_FILE APP_ID
set -euo pipefail
file=$1 id=$2
command -v desktop-file-validate >/dev/null || { echo "needs desktop-file-validate (desktop-file-utils)"; exit 77; }

remarks=$(desktop-file-validate "$file" 2>&1) || { echo "$remarks"; exit 1; }
[ -z "$remarks" ] || { echo "desktop-file-validate: $remarks"; exit 1; }

failed=0
key() { sed -n "s/^$1=//p" "$file"; }
[ "$(basename "$file")" = "$id.desktop" ] || { echo "file name $(basename "$file")"; failed=1; }
[ "$(key Exec)" = "quilbex %f" ] || { echo "Exec=$(key Exec)"; failed=1; }
[ "$(key Icon)" = "$id" ] || { echo "Icon=$(key Icon)"; failed=1; }
# The launcher shows it is starting until the window maps.
[ "$(key StartupNotify)" = true ] || { echo "StartupNotify=$(key StartupNotify)"; failed=1; }
for k in Name GenericName Comment Categories Keywords; do
    [ -n "$(key "$k")" ] || { echo "no $k"; failed=1; }
done
if grep -q '^MimeType=' "$file"; then
    echo "claims a MIME type: $(key MimeType)"
    failed=1
fi
exit $failed
