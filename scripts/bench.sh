#!/usr/bin/env bash
# Builds in Release and runs the benchmark: each hot path beside its anchor, with peak memory and the
# growth of time between sizes. Arguments go to mox_bench (--filter=REGEX on "family size",
# --rounds=N, --min-time=SECONDS, --list), except --output=FILE: where the tables go as markdown with
# the commit, compiler, CPU and load they were measured at (default docs/benchmarks-latest.md for a
# full run, build/bench/benchmarks-latest.md for a filtered one). Exit status 2 when a target is missed;
# --help, --list and a usage error write nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
jobs="${MOX_BENCH_JOBS:-4}"
output=""
args=()
for arg in "$@"; do
  case "$arg" in
    --output=*) output="${arg#--output=}" ;;
    --filter=*) args+=("$arg"); : "${output:=$build/benchmarks-latest.md}" ;;
    *) args+=("$arg") ;;
  esac
done
: "${output:=$root/docs/benchmarks-latest.md}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMOX_BUILD_TESTS=OFF -DMOX_BUILD_BENCHMARKS=ON >/dev/null
# The team server's cases run the server program itself, as instances behind HAProxy.
cmake --build "$build" -j "$jobs" --target mox_bench moxdq-authoring-server >/dev/null
for arg in "${args[@]+"${args[@]}"}"; do
  case "$arg" in
    --list | --help | -h) exec "$build/bin/mox_bench" "${args[@]}" ;;
  esac
done

commit="$(git -C "$root" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)"
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then commit="$commit (with uncommitted changes)"; fi
compiler="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")"
compiler_version="$("${compiler:-c++}" --version | head -n1)"
cpu="$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
started="$(date -u '+%Y-%m-%d %H:%M UTC')"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

tables="$(mktemp)"
trap 'rm -f "$tables"' EXIT
status=0
MOX_MODULE_PATH="$build/lib" MOX_TRACE= "$build/bin/mox_bench" "${args[@]+"${args[@]}"}" >"$tables" || status=$?
# Only a run that printed its table (0: every target met, 2: one missed) replaces the figures.
if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then exit "$status"; fi
mkdir -p "$(dirname "$output")"
{
  echo "<!-- written by scripts/bench.sh; do not edit by hand -->"
  echo "# Benchmark figures of the last run"
  echo
  echo "- commit: $commit"
  echo "- started: $started, finished: $(date -u '+%H:%M UTC')"
  echo "- machine: $cpu, $(nproc) CPUs; compiler: $compiler_version, Release"
  echo "- load average (1, 5, 15 min): $load_before at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end; each case's column gives the load when it started"
  echo "- each side timed in alternating rounds (3 unless --rounds says otherwise; 5 at least for the reader cases), the best round kept; arguments: ${args[*]:-(none)}"
  echo
  cat "$tables"
} >"$output"
cat "$output"
echo "written to $output" >&2
exit "$status"
