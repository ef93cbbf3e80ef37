#!/usr/bin/env bash
# Builds the browser version of Pratfall into build-web/ and serves it on
# 127.0.0.1. Installs Debian's emscripten when it is missing, and compiles
# zlib, libpng, libogg and Tremor for WebAssembly from Debian's own source
# packages, each tarball checked against its sha256 before it is unpacked.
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

# --- the toolchain: Debian's emscripten (3.1.6 on bookworm). Its "ports"
# (-sUSE_ZLIB and friends) download at build time and are never used here.
scripts/setup.sh --only emscripten cmake python3 curl xz-utils bzip2 patch g++

# Debian's emscripten finds its JavaScript parser among Debian's node modules,
# which a node from elsewhere does not look in by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# It builds its C library once into a cache, which only root may write where
# the package puts it.
if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ]; then
    export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/pratfall-emscripten"
fi

# --- the libraries' sources: bookworm's versions, pinned by sha256.
archive="http://deb.debian.org/debian/pool/main"
sources=(
    # name   pool path                                                       sha256
    "zlib    z/zlib/zlib_1.2.13.dfsg.orig.tar.bz2                             71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1"
    "zlib    z/zlib/zlib_1.2.13.dfsg-1.debian.tar.xz                          f66cf3d4f2d7defcd4d1fd1fb0a11ee39f1e01b42ec7d059c9dc5c1695133c44"
    "libpng  libp/libpng1.6/libpng1.6_1.6.39.orig.tar.gz                      a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
    "libpng  libp/libpng1.6/libpng1.6_1.6.39-2+deb12u5.debian.tar.xz          ab14906eda9fddf14cbb1e589b9ba7439c22e233dc3c5e3cf9356c9625565a82"
    "libogg  libo/libogg/libogg_1.3.5.orig.tar.xz                             c4d91be36fc8e54deae7575241e03f4211eb102afb3fc0775fbbc1b740016705"
    "libogg  libo/libogg/libogg_1.3.5-3.debian.tar.xz                         980cc7c95d72d2a9c56cf9d602b8296c6551528890f28fee6769b801ea0e54f3"
    # The archive serves this revision's orig tarball only; its debian
    # tarball carries packaging, no change to the decoder's code.
    "tremor  libv/libvorbisidec/libvorbisidec_1.2.1+git20180316.orig.tar.gz   491b88661544f55b17154407420b5d78d2ac35d12786ee030d0925eb6aec03da"
)
deps="$out/deps"
downloads="$deps/downloads"
prefix="$deps/prefix"
mkdir -p "$downloads" "$prefix/include" "$prefix/lib"

fetch() { # pool-path sha256 -> prints the local file
    local path="$1" sum="$2" file
    file="$downloads/$(basename "$path")"
    if [ ! -f "$file" ] || ! echo "$sum  $file" | sha256sum -c --quiet - >/dev/null 2>&1; then
        echo "web.sh: fetching $(basename "$path")" >&2
        curl -fsSL --retry 3 -o "$file.part" "$archive/${path//+/%2B}"
        if ! echo "$sum  $file.part" | sha256sum -c --quiet - >/dev/null 2>&1; then
            echo "web.sh: $(basename "$path") does not match its pinned sha256; refusing it" >&2
            rm -f "$file.part"
            exit 1
        fi
        mv "$file.part" "$file"
    fi
    echo "$file"
}

# unpack NAME: the orig tarball, then the debian tarball's patches in the
# order of their series, into $deps/src/NAME; prints the source folder.
unpack() {
    local name="$1" dir="$deps/src/$1" line n path sum file
    rm -rf "$dir"
    mkdir -p "$dir"
    for line in "${sources[@]}"; do
        read -r n path sum <<<"$line"
        [ "$n" = "$name" ] || continue
        file="$(fetch "$path" "$sum")"
        if [[ "$file" == *.debian.tar.* ]]; then
            tar -xf "$file" -C "$dir/tree"
        else
            tar -xf "$file" -C "$dir"
            mv "$dir"/*/ "$dir/tree"
        fi
    done
    if [ -f "$dir/tree/debian/patches/series" ]; then
        while read -r patch _; do
            [[ -z "$patch" || "$patch" == \#* ]] && continue
            patch -s -d "$dir/tree" -p1 <"$dir/tree/debian/patches/$patch"
        done <"$dir/tree/debian/patches/series"
    fi
    echo "$dir/tree"
}

cflags=(-O2 -w)
# compile NAME SRC-DIR FILES...: one static library from C files.
compile() {
    local name="$1" src="$2" objs=() f
    shift 2
    mkdir -p "$deps/obj/$name"
    for f in "$@"; do
        mkdir -p "$(dirname "$deps/obj/$name/$f")"
        emcc "${cflags[@]}" -I"$src" -I"$prefix/include" -c "$src/$f" -o "$deps/obj/$name/${f%.c}.o"
        objs+=("$deps/obj/$name/${f%.c}.o")
    done
    rm -f "$prefix/lib/lib$name.a"
    emar rcs "$prefix/lib/lib$name.a" "${objs[@]}"
}

# A library is rebuilt when its pinned sources change.
stamp_of() { printf '%s\n' "${sources[@]}" | grep "^$1 " | sha256sum | cut -c1-16; }
built() { [ -f "$deps/$1.stamp" ] && [ "$(cat "$deps/$1.stamp")" = "$(stamp_of "$1")" ]; }
mark_built() { stamp_of "$1" >"$deps/$1.stamp"; }

if ! built zlib; then
    src="$(unpack zlib)"
    cflags=(-O2 -w -DHAVE_UNISTD_H -DHAVE_STDARG_H)
    compile z "$src" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
        infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
    cflags=(-O2 -w)
    mark_built zlib
fi
if ! built libpng; then
    src="$(unpack libpng)"
    cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
    compile png "$src" png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c \
        pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
    cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$prefix/include/"
    mark_built libpng
fi
if ! built libogg; then
    src="$(unpack libogg)"
    # What the configure script finds on a 32-bit WebAssembly machine.
    sed -e 's/@INCLUDE_INTTYPES_H@/1/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/1/' \
        -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
        -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' \
        "$src/include/ogg/config_types.h.in" >"$src/include/ogg/config_types.h"
    mkdir -p "$prefix/include/ogg"
    cp "$src/include/ogg/ogg.h" "$src/include/ogg/os_types.h" "$src/include/ogg/config_types.h" "$prefix/include/ogg/"
    compile ogg "$src" src/bitwise.c src/framing.c
    mark_built libogg
fi
if ! built tremor; then
    src="$(unpack tremor)"
    compile vorbisidec "$src" mdct.c block.c window.c synthesis.c info.c floor1.c floor0.c vorbisfile.c \
        res012.c mapping0.c registry.c codebook.c sharedbook.c
    mkdir -p "$prefix/include/tremor"
    cp "$src/ivorbiscodec.h" "$src/ivorbisfile.h" "$src/config_types.h" "$prefix/include/tremor/"
    mark_built tremor
fi

# --- the game; the asset embedder runs on this machine
mkdir -p "$out/host"
if [ ! -x "$out/host/embed" ] || [ "$root/tools/embed/embed.cpp" -nt "$out/host/embed" ]; then
    g++ -std=c++20 -O2 -o "$out/host/embed" "$root/tools/embed/embed.cpp"
fi
emcmake cmake -S "$root/web" -B "$out/game" -DCMAKE_BUILD_TYPE=Release \
    -DPRATFALL_WEB_DEPS="$prefix" -DPRATFALL_WEB_OUT="$out" -DPRATFALL_EMBED="$out/host/embed" >/dev/null
cmake --build "$out/game" -j"$(nproc)"

if ((serve)); then
    echo "web.sh: serving $out on http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
