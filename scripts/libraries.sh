#!/usr/bin/env bash
# Builds zlib, libpng, libogg and Tremor as static libraries for another
# machine (WebAssembly, another processor) from the distribution's own
# source packages, into FOLDER/prefix (include/, lib/, lib/pkgconfig/).
#
#   CC=COMPILER AR=ARCHIVER [CFLAGS=...] [JOBS=N] scripts/libraries.sh FOLDER
#   scripts/libraries.sh --sources-only FOLDER   # only the deb-src entries
#
# The sources come through apt with this machine's configured package
# sources: the same entries as deb-src, in an apt state folder of our own
# under FOLDER (no root needed), then `apt-get source --download-only`, so
# apt checks every file against the archive's signed indexes and takes the
# current revision, and `dpkg-source -x` unpacks them with their patches.
# A library is built again when its revision or the compiler changes.
set -euo pipefail
sources_only=0
if [ "${1:-}" = --sources-only ]; then sources_only=1; shift; fi
folder="${1:?usage: CC=COMPILER AR=ARCHIVER scripts/libraries.sh FOLDER}"
if ((!sources_only)); then
    cc="${CC:?libraries.sh: CC must name the compiler}"
    ar="${AR:?libraries.sh: AR must name the archiver}"
fi
read -r -a cflags <<<"${CFLAGS:--O2}"
jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "libraries.sh: JOBS must be a whole number of jobs, 1 or more, not '$jobs'" >&2
    exit 2
fi
for tool in apt-get dpkg-source; do
    if ! command -v "$tool" >/dev/null; then
        echo "libraries.sh: $tool is missing (apt-get install apt dpkg-dev)" >&2
        exit 1
    fi
done
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
prefix="$folder/prefix"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"

# --- apt's own state, beside the machine's: lists and caches of our own,
# the machine's configuration, keys and proxies otherwise.
state="$folder/apt"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/sources.list.d"
apt_options=(
    -o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state/sources.list.d"
    -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache"
    -o "Acquire::Languages=none" -o "APT::Get::Only-Source=true"
)
# apt hands downloads to its own unprivileged user, who cannot write here.
if [ "$(id -u)" = 0 ]; then apt_options+=(-o "APT::Sandbox::User=root"); fi

# The configured sources as deb-src: one-line entries in sources.list and
# sources.list.d/*.list, and the deb822 paragraphs of sources.list.d/*.sources
# (where apt's configuration puts them).
derive_sources() {
    local list parts file
    eval "$(apt-config shell list Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d)"
    : >"$state/sources.list"
    rm -f "$state/sources.list.d/"*
    for file in "$list" "$parts"*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$file" >>"$state/sources.list"
    done
    for file in "$parts"*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() {
                if (debs && enabled) print para "\n"
                para = ""; debs = 0; enabled = 1
            }
            BEGIN { enabled = 1 }
            /^[[:space:]]*$/ { flush(); next }
            /^#/ { next }
            tolower($1) == "types:" {
                for (i = 2; i <= NF; i++) if ($i == "deb") debs = 1
                $0 = "Types: deb-src"
            }
            tolower($1) == "enabled:" && tolower($2) == "no" { enabled = 0 }
            { para = para (para == "" ? "" : "\n") $0 }
            END { flush() }
        ' "$file" >"$state/sources.list.d/$(basename "$file")"
    done
    if ! grep -qs . "$state/sources.list" "$state/sources.list.d/"*; then
        echo "libraries.sh: no package source is configured ($list, $parts)" >&2
        exit 1
    fi
}

# The indexes once a run; a source that has no source indexes, or cannot be
# reached, is reported by apt and the others still count.
derive_sources
if ((sources_only)); then
    cat "$state/sources.list" "$state/sources.list.d/"*
    exit 0
fi
if ! apt-get "${apt_options[@]}" -qq update; then
    echo "libraries.sh: apt-get update had errors (above); trying with the indexes it has" >&2
fi

# fetch PACKAGE: the revision of a source package apt picks (the newest of
# the configured sources), unpacked with its patches applied into
# $folder/src/PACKAGE; sets src to that folder and revision to the .dsc's name.
fetch() {
    local package="$1" downloads="$folder/downloads"
    mkdir -p "$downloads" "$folder/src"
    revision="$(apt-get "${apt_options[@]}" -qq source --print-uris "$package" 2>/dev/null |
        awk '$2 ~ /\.dsc$/ { sub(/\.dsc$/, "", $2); print $2 }')"
    if [ -z "$revision" ]; then
        echo "libraries.sh: no source package '$package' in the configured sources (apt-get source --print-uris $package)" >&2
        exit 1
    fi
    src="$folder/src/$package"
    if [ -d "$src" ] && [ "$(cat "$src.revision" 2>/dev/null)" = "$revision" ]; then return; fi
    (cd "$downloads" && apt-get "${apt_options[@]}" -qq source --download-only "$package") >&2
    rm -rf "$src" "$src.revision"
    # apt has checked every file against the signed indexes; the .dsc's own
    # signature would need the maintainers' keyring, which adds nothing to that.
    if ! dpkg-source --no-copy -x "$downloads/$revision.dsc" "$src" >"$folder/src/$package.log" 2>&1; then
        cat "$folder/src/$package.log" >&2
        echo "libraries.sh: dpkg-source could not unpack $revision.dsc" >&2
        exit 1
    fi
    echo "$revision" >"$src.revision"
}

# compile LIBRARY FILES...: one static library from the C files of $src,
# JOBS at a time, with the flags in $extra as well.
extra=()
compile() {
    local name="$1" obj="$folder/obj/$1" file running=0
    shift
    rm -rf "$obj"
    for file in "$@"; do
        mkdir -p "$(dirname "$obj/$file")"
        "$cc" "${cflags[@]}" "${extra[@]}" -w -I"$src" -I"$prefix/include" -c "$src/$file" -o "$obj/${file%.c}.o" &
        if ((++running >= jobs)); then
            wait -n || { echo "libraries.sh: $name: $file does not compile" >&2; exit 1; }
            ((running--))
        fi
    done
    while ((running)); do
        wait -n || { echo "libraries.sh: $name does not compile" >&2; exit 1; }
        ((running--))
    done
    rm -f "$prefix/lib/lib$name.a"
    (cd "$obj" && find . -name '*.o' | LC_ALL=C sort | xargs "$ar" rcs "$prefix/lib/lib$name.a")
}

# A library is built again when its revision, the compiler or the flags change.
stamp() { printf '%s\n' "$revision" "$cc" "${cflags[*]}" "$("$cc" --version 2>/dev/null | head -n 1)"; }
built() { [ -f "$prefix/$1.stamp" ] && [ "$(cat "$prefix/$1.stamp")" = "$(stamp)" ]; }
mark_built() { stamp >"$prefix/$1.stamp"; }

# pkg_config NAME VERSION LIBS: a pkg-config file for the library, so a
# CMake build finds it as it finds the distribution's.
pkg_config() {
    printf 'prefix=%s\nName: %s\nDescription: %s\nVersion: %s\nLibs: -L${prefix}/lib %s\nCflags: -I${prefix}/include\n' \
        "$prefix" "$1" "$1" "$2" "$3" >"$prefix/lib/pkgconfig/$1.pc"
}

fetch zlib
if ! built zlib; then
    extra=(-DHAVE_UNISTD_H -DHAVE_STDARG_H)
    compile z adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
        infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
    mark_built zlib
fi
fetch libpng1.6
if ! built libpng; then
    cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
    # The portable filters on every processor: the same bytes, and no
    # processor-specific files to pick.
    extra=(-DPNG_ARM_NEON_OPT=0 -DPNG_POWERPC_VSX_OPT=0 -DPNG_INTEL_SSE_OPT=0 -DPNG_MIPS_MSA_OPT=0)
    compile png png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c \
        pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
    cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$prefix/include/"
    mark_built libpng
fi
fetch libogg
if ! built libogg; then
    # What the configure script finds on any machine with <stdint.h>.
    sed -e 's/@INCLUDE_INTTYPES_H@/1/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/1/' \
        -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
        -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' \
        "$src/include/ogg/config_types.h.in" >"$src/include/ogg/config_types.h"
    mkdir -p "$prefix/include/ogg"
    cp "$src/include/ogg/ogg.h" "$src/include/ogg/os_types.h" "$src/include/ogg/config_types.h" "$prefix/include/ogg/"
    extra=()
    compile ogg src/bitwise.c src/framing.c
    pkg_config ogg "${revision#*_}" -logg
    mark_built libogg
fi
fetch libvorbisidec
if ! built tremor; then
    extra=()
    compile vorbisidec mdct.c block.c window.c synthesis.c info.c floor1.c floor0.c vorbisfile.c \
        res012.c mapping0.c registry.c codebook.c sharedbook.c
    mkdir -p "$prefix/include/tremor"
    cp "$src/ivorbiscodec.h" "$src/ivorbisfile.h" "$src/config_types.h" "$prefix/include/tremor/"
    pkg_config vorbisidec "${revision#*_}" "-lvorbisidec -logg"
    mark_built tremor
fi
