#!/usr/bin/env bash
# Sets up, then builds and runs the tests three ways: the music player under
# ThreadSanitizer, every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every test in a normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
# JOBS, when set, is the number of build and test jobs (default: one per CPU).
jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "test.sh: JOBS must be a whole number of jobs, 1 or more, not '$jobs'" >&2
    exit 2
fi
# Chromium for the browser test, which builds and runs the game in it;
# lintian for the review of the Debian package.
scripts/setup.sh chromium lintian

# run_suite BUILD-DIR TARGET CTEST-REGEX CMAKE-ARGS...
run_suite() {
    local dir="$1" target="$2" regex="$3"; shift 3
    echo "=== $dir"
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs" --target "$target"
    (cd "$dir" && ctest --output-on-failure -j"$jobs" -R "$regex")
}

# The music player's threads, alone, under ThreadSanitizer.
TSAN_OPTIONS=halt_on_error=1 \
    run_suite build-tsan oggplayer_test '^(OggPlayer|MemoryStream)\.' \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRATFALL_SANITIZE=thread
# The game never frees its start-up textures, by design: leaks are not faults here.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-asan all . -DCMAKE_BUILD_TYPE=Debug "-DPRATFALL_SANITIZE=address,undefined"
run_suite build-test all . -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The normal build's Debian packages as a distribution's review reads them:
# not one error or warning.
echo "=== lintian"
rm -f build-test/pratfall_*.deb build-test/pratfall-dbgsym_*.ddeb
(cd build-test && cpack -G DEB >/dev/null)
lintian --fail-on error,warning build-test/pratfall_*.deb build-test/pratfall-dbgsym_*.ddeb
# The same game on other processors, under qemu: every recorded run and the
# frame corpus on 32-bit big-endian PowerPC and 64-bit ARM against this build.
for arch in powerpc arm64; do
    JOBS="$jobs" scripts/cross.sh "$arch" --check --native build-test
done
# The browser build against the desktop one (77: skipped, no Chromium).
web_status=0
web/test.sh build-test/pratfall || web_status=$?
if [ "$web_status" != 0 ] && [ "$web_status" != 77 ]; then exit "$web_status"; fi
