#!/usr/bin/env bash
# Builds the Debian package and proves it on a clean Debian 12: a minimal
# bookworm made with debootstrap, the package installed there with apt-get
# (which must find every library it depends on), then a short headless run.
# Slow (a few minutes, most of it the first debootstrap), so not part of CI.
#
#   scripts/check-deb.sh [BUILD_DIR [CHROOT_DIR]]
#
# BUILD_DIR defaults to build-deb, CHROOT_DIR to /var/tmp/pratfall-bookworm;
# an existing chroot is reused and left as it was found. Needs root and the
# debootstrap package.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-deb}"
root="${2:-/var/tmp/pratfall-bookworm}"
jobs="${JOBS:-$(nproc)}"

if [ "$(id -u)" != 0 ]; then
    echo "check-deb: needs root (debootstrap and chroot)" >&2
    exit 2
fi
command -v debootstrap >/dev/null || {
    echo "check-deb: debootstrap is missing: apt-get install debootstrap" >&2
    exit 2
}

echo "=== package ($build)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target pratfall package_files
(cd "$build" && cpack -G DEB)
debs=("$build"/pratfall_*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "check-deb: expected one pratfall_*.deb in $build, found: ${debs[*]}" >&2
    exit 1
fi
deb="${debs[0]}"
dpkg-deb --field "$deb" Package Version Depends

if [ ! -x "$root/usr/bin/apt-get" ]; then
    echo "=== debootstrap bookworm into $root"
    debootstrap --variant=minbase bookworm "$root"
fi

cleanup() {
    chroot "$root" apt-get purge -y -qq --autoremove pratfall >/dev/null 2>&1 || true
    rm -f "$root/tmp/pratfall.deb"
    umount "$root/proc" 2>/dev/null || true
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/pratfall.deb"

echo "=== apt-get install ./pratfall.deb in the chroot"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LC_ALL=C.UTF-8 "$@"; }
in_root apt-get -o DPkg::Lock::Timeout=300 update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq /tmp/pratfall.deb

echo "=== run in the chroot"
in_root pratfall --version
in_root pratfall --headless --updates 100 --stage 1-1-0
for file in /usr/share/applications/io.github.pratfall.Pratfall.desktop \
            /usr/share/metainfo/io.github.pratfall.Pratfall.metainfo.xml \
            /usr/share/icons/hicolor/256x256/apps/io.github.pratfall.Pratfall.png \
            /usr/share/man/man6/pratfall.6.gz; do
    [ -f "$root$file" ] || { echo "check-deb: the package did not install $file" >&2; exit 1; }
done
echo "check-deb: $(basename "$deb") installs and runs on a clean bookworm"
