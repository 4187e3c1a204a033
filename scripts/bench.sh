#!/usr/bin/env bash
# Builds in Release and runs the benchmark: each hot path beside its anchor, as ratios, with peak
# memory and the growth of time between sizes. Arguments go to mox_bench (--filter=REGEX on "family size",
# --rounds=N, --min-time=SECONDS, --list). Exit status 2 when a target is missed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
jobs="${MOX_BENCH_JOBS:-4}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMOX_BUILD_TESTS=OFF -DMOX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target mox_bench >/dev/null
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
MOX_MODULE_PATH="$build/lib" MOX_TRACE= exec "$build/bin/mox_bench" "$@"
