#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET is a folder of fuzz/corpus (content, server_request, ...). New inputs go to
# build/fuzz/corpus/TARGET, never into the committed seeds; a crash, leak or hang stops the run with
# a non-zero exit and leaves its input in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# < 2)); then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  echo "targets: $(ls fuzz/corpus | tr '\n' ' ')" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
[ -d "fuzz/corpus/$target" ] || { echo "no target $target (no fuzz/corpus/$target)" >&2; exit 2; }
jobs=$(nproc)
((jobs > 4)) && jobs=4
if [ -z "${MOX_FUZZ_NO_BUILD:-}" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs" >/dev/null
fi
program=build/fuzz/bin/mox_fuzz_$target
work=build/fuzz/corpus/$target
mkdir -p "$work" build/fuzz/artifacts
log=build/fuzz/artifacts/$target.log
# Leaks are checked after every input; an input that runs longer than 10 s counts as a hang.
set +e
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$program" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-" "$@" >"$log" 2>&1
rc=$?
set -e
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
if ((rc != 0)); then
  tail -n 60 "$log" >&2
  echo "fuzz $target: FAILED after ${runs:-?} executions (exit $rc); input in build/fuzz/artifacts/" >&2
  exit 1
fi
echo "fuzz $target: ${runs:-?} executions in ${seconds} s, corpus $(ls "$work" | wc -l) new inputs, peak ${peak:-?} MB, no crash, leak or hang"
