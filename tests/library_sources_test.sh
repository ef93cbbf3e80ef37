#!/usr/bin/env bash
# The package sources scripts/libraries.sh takes the libraries' sources
# from: every configured entry of apt's, one-line and deb822 alike, as
# deb-src; commented, disabled and source-only entries are not copied.
#
#   tests/library_sources_test.sh scripts/libraries.sh
set -euo pipefail
script="${1:?usage: library_sources_test.sh LIBRARIES-SH}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/etc/sources.list.d" "$dir/etc/apt.conf.d"
printf 'Dir::Etc "%s/etc/";\nDir::Etc::Parts "%s/etc/apt.conf.d";\n' "$dir" "$dir" >"$dir/apt.conf"

cat >"$dir/etc/sources.list" <<'LIST'
# deb http://commented.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/a.gpg] http://a.example/debian bookworm main contrib
deb-src http://a.example/debian bookworm main
   deb	http://b.example/ubuntu jammy universe
LIST
echo 'deb http://c.example/x stable main' >"$dir/etc/sources.list.d/c.list"
cat >"$dir/etc/sources.list.d/d.sources" <<'SOURCES'
Types: deb deb-src
URIs: http://d.example/d
# a comment inside a paragraph
Suites: stable stable-updates
Components: main
Signed-By: /usr/share/keyrings/d.gpg

Types: deb
URIs: http://e.example/e
Suites: stable
Components: main
Enabled: no

Types: deb-src
URIs: http://f.example/f
Suites: stable
Components: main
SOURCES

expected="$(cat <<'EXPECTED'
deb-src [arch=amd64 signed-by=/usr/share/keyrings/a.gpg] http://a.example/debian bookworm main contrib
deb-src	http://b.example/ubuntu jammy universe
deb-src http://c.example/x stable main
Types: deb-src
URIs: http://d.example/d
Suites: stable stable-updates
Components: main
Signed-By: /usr/share/keyrings/d.gpg
EXPECTED
)"
got="$(APT_CONFIG="$dir/apt.conf" bash "$script" --sources-only "$dir/out")"
if [ "$(sed '/^$/d' <<<"$got")" != "$expected" ]; then
    echo "FAILED: the derived sources are"
    echo "$got"
    echo "--- instead of"
    echo "$expected"
    exit 1
fi

# None configured at all: a clear refusal.
rm -f "$dir/etc/sources.list" "$dir/etc/sources.list.d/"*
if message="$(APT_CONFIG="$dir/apt.conf" bash "$script" --sources-only "$dir/out" 2>&1)" ||
    [[ "$message" != *"no package source is configured"* ]]; then
    echo "FAILED: with no sources configured: $message"
    exit 1
fi
echo "library sources: every configured entry as deb-src"
