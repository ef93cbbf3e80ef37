#!/usr/bin/env bash
# Builds the browser version of Pratfall into build-web/ and serves it on
# 127.0.0.1. Installs Debian's emscripten when it is missing, and compiles
# zlib, libpng, libogg and Tremor for WebAssembly from the distribution's own
# source packages (scripts/libraries.sh). Any user can run it; JOBS=N builds
# with N jobs.
#
#   scripts/web.sh [--port N] [--build-only] [--out DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

port=8080
serve=1
out="$root/build-web"
while (($#)); do
    case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --build-only) serve=0; shift ;;
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    -h | --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
    esac
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
    echo "web.sh: --port wants a number from 1 to 65535, not '$port'" >&2
    exit 2
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# JOBS, when set, is the number of build jobs (default: one per CPU).
jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "web.sh: JOBS must be a whole number of jobs, 1 or more, not '$jobs'" >&2
    exit 2
fi

# --- the toolchain: Debian's emscripten (3.1.6 on bookworm). Its "ports"
# (-sUSE_ZLIB and friends) download at build time and are never used here.
# Its cache of the C library ships built and frozen, so any user can build.
scripts/setup.sh --only emscripten cmake python3 dpkg-dev g++

# Debian's emscripten finds its JavaScript parser among Debian's node modules,
# which a node from elsewhere does not look in by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# --- the libraries, from the distribution's own source packages
# Built for the link-time optimisation the game has (web/CMakeLists.txt).
CC=emcc AR=emar CFLAGS="-O2 -msimd128 -flto" JOBS="$jobs" scripts/libraries.sh "$out/deps"
prefix="$out/deps/prefix"

# --- the game; the asset embedder runs on this machine
mkdir -p "$out/host"
if [ ! -x "$out/host/embed" ] || [ "$root/tools/embed/embed.cpp" -nt "$out/host/embed" ]; then
    g++ -std=c++20 -O2 -o "$out/host/embed" "$root/tools/embed/embed.cpp"
fi
emcmake cmake -S "$root/web" -B "$out/game" -DCMAKE_BUILD_TYPE=Release \
    -DPRATFALL_WEB_DEPS="$prefix" -DPRATFALL_WEB_OUT="$out" -DPRATFALL_EMBED="$out/host/embed" >/dev/null
cmake --build "$out/game" -j"$jobs"

if ((serve)); then
    echo "web.sh: serving $out on http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
