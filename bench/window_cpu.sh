#!/bin/sh
# The window's share of a core: the game in a window at scale 2 under Xvfb
# (no GPU), walking and jumping through 1-1-0 as the recorded clear of 1-1
# does (26 s), its user and system time read from /proc over SECONDS (at
# most 22) after two seconds of start-up; no settings, and a data folder of
# its own, so no best run of the player's races it. Several runs one after
# another, each printed, then the least and the median.
#   bench/window_cpu.sh [BINARY [RUNS [SECONDS]]] [-- more game options]
set -eu
if [ -z "${PRATFALL_XVFB:-}" ]; then
    PRATFALL_XVFB=1 exec xvfb-run -a -s '-screen 0 1920x1200x24' "$0" "$@"
fi
binary=build/pratfall runs=5 seconds=20
for name in binary runs seconds; do
    [ $# -gt 0 ] && [ "$1" != "--" ] || break
    eval "$name=\$1"
    shift
done
[ "${1:-}" = "--" ] && shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=$(dirname "$0")/../tests/playthrough/1-1.txt
ticks=$(getconf CLK_TCK)
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for i in $(seq "$runs"); do
    XDG_DATA_HOME=$work "$binary" --no-config --scale 2 --stage 1-1-0 --input "$script" "$@" \
        2>>"$work/stderr" &
    pid=$!
    sleep 2
    start=$(cpu_of "$pid")
    sleep "$seconds"
    end=$(cpu_of "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v a="$start" -v b="$end" -v t="$ticks" -v s="$seconds" \
        'BEGIN { printf "%.2f\n", (b - a) * 100 / t / s }' | tee -a "$work/shares" | sed 's/$/ % of a core/'
done
sort -n "$work/shares" | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "least %.2f %%, median %.2f %% over %d runs\n", v[1], m, NR }'
