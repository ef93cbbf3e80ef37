#!/usr/bin/env bash
# Sets up, then builds and runs every test three ways: a normal build, a
# build under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# music player under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="$(nproc)"

run_suite() { # build-dir cmake-args... ; then ctest arguments after --
    local dir="$1"; shift
    local cmake_args=() ctest_args=()
    while (($#)) && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
    (($#)) && shift
    ctest_args=("$@")
    echo "=== $dir"
    cmake -S . -B "$dir" "${cmake_args[@]}" >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs" "${ctest_args[@]}")
}

run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug "-DPRATFALL_SANITIZE=address,undefined"
TSAN_OPTIONS=halt_on_error=1 \
    run_suite build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRATFALL_SANITIZE=thread -- -R oggplayer
