#!/usr/bin/env bash
# Sets up, builds and starts the game; options are passed on to it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target pratfall
exec build/pratfall "$@"
