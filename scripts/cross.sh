#!/usr/bin/env bash
# Builds Pratfall for another processor with Debian's cross compiler, into
# build-cross-ARCH/: zlib, libpng, libogg and Tremor from the distribution's
# own source packages (scripts/libraries.sh), then the game without the
# window backend (--headless and --null; no SDL) and the frame corpus test.
# With --check it runs them under qemu's user-mode emulator and holds them
# to this machine's build: every recorded run in tests/playthrough/ to the
# same state hash at every update, a headless run to the same state dump,
# WAV and PNG shots byte for byte, the frame corpus to the same frames, and
# an output in place of a file past 2 GiB.
#
#   scripts/cross.sh ARCH [--check] [--native DIR]
#
#   ARCH          powerpc (32-bit, big-endian) or arm64 (64-bit ARM)
#   --check       run the checks after building
#   --native DIR  this machine's build to compare with (it needs pratfall
#                 and tests/frame_corpus_test; the default builds one, with
#                 no window backend, in build-cross-native/)
#   JOBS=N        build and run with N jobs (default: one per CPU)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
usage() { sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; }

arch="${1:-}"
case "$arch" in
powerpc) triple=powerpc-linux-gnu qemu=qemu-ppc ;;
arm64) triple=aarch64-linux-gnu qemu=qemu-aarch64 ;;
-h | --help) usage; exit 0 ;;
"") usage >&2; exit 2 ;;
*) echo "cross.sh: no cross build for '$arch' (powerpc or arm64; try --help)" >&2; exit 2 ;;
esac
shift
check=0
native=""
while (($#)); do
    case "$1" in
    --check) check=1; shift ;;
    --native) native="${2:?--native needs a build folder}"; shift 2 ;;
    --native=*) native="${1#--native=}"; shift ;;
    *) echo "cross.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
    esac
done
jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "cross.sh: JOBS must be a whole number of jobs, 1 or more, not '$jobs'" >&2
    exit 2
fi

# The cross compiler, the emulator, and what the sources and the tests need
# (googletest: its sources, built for the target below); ccache makes a
# second build of the same sources take seconds.
scripts/setup.sh --only "g++-$triple" qemu-user dpkg-dev cmake pkg-config g++ googletest ccache
sysroot="/usr/$triple"
out="$root/build-cross-$arch"
emulator=("$qemu" -L "$sysroot")
mkdir -p "$out"
if [ "$arch" = powerpc ]; then
    # The C library's forms of mffs that qemu's 32-bit models refuse, as the
    # processors before them execute them (tools/cross/old_fpscr_moves.c).
    "$triple-gcc" -O2 -Wall -Wextra -shared -fPIC -o "$out/old_fpscr_moves.so" "$root/tools/cross/old_fpscr_moves.c"
    emulator+=(-E "LD_PRELOAD=$out/old_fpscr_moves.so")
fi
deps="$out/deps"
prefix="$deps/prefix"
launcher=()
# (Only where it has a cache to use: it needs a home or CCACHE_DIR.)
if command -v ccache >/dev/null && ccache --show-stats >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # The same sources in another folder (a fresh clone) hit the cache too.
    export CCACHE_BASEDIR="$root"
fi

start=$SECONDS
CC="$triple-gcc" AR="$triple-ar" CFLAGS=-O2 JOBS="$jobs" scripts/libraries.sh "$deps"

cat >"$out/toolchain.cmake" <<EOF
# Written by scripts/cross.sh: $arch with Debian's cross compiler, the
# libraries built for it in $prefix, its programs run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $arch)
set(CMAKE_C_COMPILER $triple-gcc)
set(CMAKE_CXX_COMPILER $triple-g++)
set(CMAKE_FIND_ROOT_PATH $prefix $sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator[*]})
EOF

# GoogleTest for the target, from the sources Debian ships.
if [ ! -f "$prefix/lib/libgtest_main.a" ] || [ /usr/src/googletest/CMakeLists.txt -nt "$prefix/lib/libgtest_main.a" ]; then
    cmake -S /usr/src/googletest -B "$deps/googletest" -DCMAKE_TOOLCHAIN_FILE="$out/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" >/dev/null
    cmake --build "$deps/googletest" -j"$jobs" >/dev/null
    cmake --install "$deps/googletest" >/dev/null
fi

# The game and the frame corpus test (the asset embedder, built for the
# target too, runs under the emulator).
PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$out/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPRATFALL_WINDOW=OFF "${launcher[@]}" >/dev/null
cmake --build "$out" -j"$jobs" --target pratfall frame_corpus_test
echo "cross.sh: $arch built in $((SECONDS - start)) s: $out/pratfall (run it with ${emulator[*]} $out/pratfall)"
((check)) || exit 0

# --- the checks, against this machine's build
if [ -z "$native" ]; then
    native="$root/build-cross-native"
    cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DPRATFALL_WINDOW=OFF "${launcher[@]}" >/dev/null
    cmake --build "$native" -j"$jobs" --target pratfall frame_corpus_test
fi
native="$(cd "$native" && pwd)"
for program in pratfall tests/frame_corpus_test; do
    if [ ! -x "$native/$program" ]; then
        echo "cross.sh: no $program in $native to compare with" >&2
        exit 2
    fi
done
work="$out/check"
rm -rf "$work"
mkdir -p "$work"
start=$SECONDS

# parallel COMMAND ARGS...: runs COMMAND ARG for each ARG, JOBS at a time;
# fails when any does.
parallel() {
    local command="$1" arg running=0 failed=0
    shift
    for arg in "$@"; do
        "$command" "$arg" &
        if ((++running >= jobs)); then
            wait -n || failed=1
            ((running--))
        fi
    done
    while ((running)); do
        wait -n || failed=1
        ((running--))
    done
    return "$failed"
}

# run_both NAME ARGS...: the game with ARGS on both builds, each output
# option's FILE named as @FILE and put in a folder of each side's own.
run_both() {
    local name="$1" side program args a status
    shift
    for side in native cross; do
        mkdir -p "$work/$side"
        program=("$native/pratfall")
        [ "$side" = cross ] && program=("${emulator[@]}" "$out/pratfall")
        args=()
        for a in "$@"; do
            if [[ "$a" == @* ]]; then a="$work/$side/${a#@}"; fi
            if [[ "$a" == *:@* ]]; then a="${a%%:@*}:$work/$side/${a#*:@}"; fi
            args+=("$a")
        done
        status=0
        "${program[@]}" "${args[@]}" >"$work/$side/$name.out" 2>&1 || status=$?
        echo "$status" >"$work/$side/$name.status"
    done
    if [ "$(cat "$work/native/$name.status")" != "$(cat "$work/cross/$name.status")" ]; then
        echo "$name: exit status $(cat "$work/native/$name.status") here, $(cat "$work/cross/$name.status") on $arch:" \
            "$(tail -n 3 "$work/cross/$name.out")"
        return 1
    fi
}

# compare NAME FILE: one output of both sides, by `pratfall --compare` for
# dumps and hashes, byte for byte otherwise; prints the verdict.
compare() {
    local name="$1" file="$2" verdict
    case "$file" in
    *.hashes | *.jsonl)
        if verdict="$("$native/pratfall" --compare "$work/native/$file" "$work/cross/$file" 2>&1)"; then
            echo "$name: $verdict"
        else
            echo "$name: $arch differs from $(uname -m): $verdict"
            return 1
        fi
        ;;
    *)
        if verdict="$(cmp "$work/native/$file" "$work/cross/$file" 2>&1)"; then
            echo "$name: $file identical ($(stat -c %s "$work/native/$file") bytes)"
        else
            echo "$name: $file differs on $arch: $verdict"
            return 1
        fi
        ;;
    esac
}

# Every recorded run, as the playthrough tests play it: a stage's from its
# first section (the --stage its header names), the whole game from power-on,
# on the null backend (the state alone), long enough to see the run out.
playthrough() {
    local file="$1" name stage updates
    name="$(basename "$file" .txt)"
    stage="$(sed -n '1s/.*replay with --stage \([0-9]*-[0-9]*\(-[0-9]*\)\{0,1\}\).*/\1/p' "$file")"
    updates="$(awk '!/^#/ && NF { n += $1 } END { print n + 900 }' "$file")"
    run_both "$name" --null ${stage:+--stage "$stage"} --input "$file" --updates "$updates" --hashes "@$name.hashes" &&
        compare "$name" "$name.hashes"
}

# What the null backend skips: a headless run of 1-1 with its drawing, the
# music decoded and mixed, and every writer: the state dump with every
# table, the WAV and PNG shots.
writers() {
    run_both writers --headless --stage 1-1-0 --input tests/playthrough/1-1.txt --updates 600 \
        --dump-state @writers.jsonl --dump-tables --audio-out @writers.wav --shot 120:@writers-120.png \
        --shot 1000:@writers-1000.png &&
        compare writers writers.jsonl && compare writers writers.wav &&
        compare writers writers-120.png && compare writers writers-1000.png
}

# Savestates: one saved on each side is the same file, byte for byte (every
# number in it little-endian), and the one saved here, loaded there, plays
# on to the same hashes.
states() {
    run_both states --headless --stage 1-1-0 --input tests/playthrough/1-1.txt --updates 700 \
        --save-state 300:@states.state --hashes @states.hashes &&
        compare states states.state && compare states states.hashes &&
        run_both states-loaded --headless --load-state "$work/native/states.state" \
            --input tests/playthrough/1-1.txt --updates 700 --hashes @states-loaded.hashes &&
        compare states-loaded states-loaded.hashes
}

# A file past 2 GiB where an output goes (sparse: it takes no room) is
# replaced as anywhere, which a 32-bit processor does only with 64-bit file
# offsets.
large_file() {
    local file="$work/cross/large.hashes" status=0
    mkdir -p "$work/cross"
    truncate -s 3G "$file"
    "${emulator[@]}" "$out/pratfall" --null --updates 1 --hashes "$file" >"$work/cross/large.out" 2>&1 || status=$?
    if [ "$status" = 0 ] && [ "$(stat -c %s "$file")" -lt 100 ]; then
        echo "large file: a 3 GiB file in the way is replaced"
    else
        echo "large file: a 3 GiB file in the way is not replaced on $arch (status $status): $(head -c 300 "$work/cross/large.out")"
        return 1
    fi
    rm -f "$file"
}

# The frame corpus: every scene's frames hashed on both sides, the scenes
# as the test lists them.
mapfile -t scenes < <("$native/tests/frame_corpus_test" --gtest_list_tests |
    sed -n 's/^  EveryFrameHasItsKeptHash\/\([A-Za-z0-9_]*\).*/\1/p')
corpus_scene() {
    local scene="$1" side
    for side in native cross; do
        local program=("$native/tests/frame_corpus_test")
        [ "$side" = cross ] && program=("${emulator[@]}" "$out/tests/frame_corpus_test")
        mkdir -p "$work/$side/corpus"
        rm -f "$work/$side/corpus/$scene.txt"
        PRATFALL_CORPUS_OUT="$work/$side/corpus/$scene.txt" "${program[@]}" \
            --gtest_filter="EveryScreen/FrameCorpus.EveryFrameHasItsKeptHash/$scene" >"$work/$side/corpus/$scene.out" 2>&1 || true
    done
}
corpus() {
    local side scene
    if ((${#scenes[@]} == 0)); then
        echo "frame corpus: $native/tests/frame_corpus_test lists no scene"
        return 1
    fi
    for side in native cross; do
        for scene in "${scenes[@]}"; do cat "$work/$side/corpus/$scene.txt" 2>/dev/null || true; done >"$work/$side/corpus.txt"
    done
    local frames
    frames="$(wc -l <"$work/native/corpus.txt")"
    if ((frames == 0)); then
        echo "frame corpus: the native build drew no frame (see $work/native/corpus/)"
        return 1
    fi
    local first
    first="$(diff <(cat "$work/native/corpus.txt") <(cat "$work/cross/corpus.txt") | grep -m1 '^[<>]' || true)"
    if [ -z "$first" ]; then
        echo "frame corpus: identical: $frames frames"
    else
        local frame="${first#[<>] }"
        echo "frame corpus: $arch draws frames differently, the first ${frame%% *} (see $work/cross/corpus/)"
        return 1
    fi
}

echo "cross.sh: checking $arch under ${emulator[*]} against $native"
status=0
parallel playthrough tests/playthrough/*.txt | sort || status=1
((${#scenes[@]} == 0)) || parallel corpus_scene "${scenes[@]}"
corpus || status=1
writers || status=1
states || status=1
large_file || status=1
echo "cross.sh: $arch checked in $((SECONDS - start)) s"
if ((status)); then
    echo "cross.sh: $arch differs from this machine's build (above; the runs' outputs are in $work)" >&2
fi
exit "$status"
