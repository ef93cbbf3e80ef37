#!/usr/bin/env bash
# Sets up, builds and starts the game; options are passed on to it.
set -euo pipefail
cd "$(dirname "$0")/.."
# JOBS, when set, is the number of build jobs (default: one per CPU).
jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "play.sh: JOBS must be a whole number of jobs, 1 or more, not '$jobs'" >&2
    exit 2
fi
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target pratfall
exec build/pratfall "$@"
