#!/usr/bin/env bash
# Proves the README's test command on a fresh Debian 12: a minimal root (debootstrap minbase,
# nothing else installed; /proc, /dev and its terminals as any machine has them), a fresh clone
# of this repository's HEAD inside it, and
# scripts/test.sh run there as root. Run it before changing the set-up or the tests' tools.
#   scripts/fresh-debian.sh [folder]   (as root; the root is kept in folder for a look afterwards)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run as root: debootstrap and chroot need it" >&2; exit 2; }
root="${1:-$(mktemp -d /var/tmp/quilbex-fresh.XXXXXX)}"

# The mirror apt already uses on this machine.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 2>/dev/null \
    | grep -v security | head -n 1)
mirror="${mirror:-http://deb.debian.org/debian/}"

command -v debootstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq debootstrap; }
if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
# git is the one thing the README assumes is there: the clone itself.
chroot "$root" sh -c 'command -v git >/dev/null || { apt-get update -qq && apt-get install -y -qq --no-install-recommends git ca-certificates; }'

rm -rf "$root/src" "$root/repo.git"
git clone -q --bare . "$root/repo.git"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
mountpoint -q "$root/dev" || mount --bind /dev "$root/dev"
mountpoint -q "$root/dev/pts" || mount --bind /dev/pts "$root/dev/pts"
mountpoint -q "$root/dev/shm" || mount -t tmpfs tmpfs "$root/dev/shm"
trap 'umount "$root/dev/shm" "$root/dev/pts" "$root/dev" "$root/proc" 2>/dev/null || true' EXIT
chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 bash -c 'git clone -q /repo.git /src && cd /src && scripts/test.sh'
echo "The README's test command passed in a fresh Debian 12 root at $root"
