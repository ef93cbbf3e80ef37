#!/usr/bin/env bash
# Installs whatever this machine lacks to build Pratfall (Debian or Ubuntu),
# and the packages named as arguments; with --only, just those (the browser
# build's toolchain).
set -euo pipefail

if [ "${1:-}" = --only ]; then
    shift
    packages=("$@")
else
    packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev
              libvorbisidec-dev libogg-dev libvorbis-dev libgtest-dev libbenchmark-dev
              xvfb xauth xdotool
              desktop-file-utils appstream man-db
              "$@")  # and whatever the caller adds (the tests: the browser)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo=""
    if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
    # Another apt-get or an unattended upgrade may hold the package manager:
    # wait for it (up to lock_wait seconds) rather than fail at once. Told so,
    # apt-get install waits for dpkg's lock; apt-get update never waits for
    # the package lists' lock, so it is tried again while that is held.
    lock_wait=600
    deadline=$((SECONDS + lock_wait))
    until errors="$($sudo apt-get update -qq 2>&1)"; do
        if ! grep -q "Could not get lock" <<<"$errors" || ((SECONDS >= deadline)); then
            echo "$errors" >&2
            exit 1
        fi
        echo "setup: the package lists are locked by another program; waiting"
        sleep 5
    done
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$lock_wait" install -y -qq "${missing[@]}"
fi
