#!/usr/bin/env bash
# The test command: installs what is missing, then builds and runs every test in the default build,
# again under AddressSanitizer + UndefinedBehaviorSanitizer, the concurrency tests under
# ThreadSanitizer, and each fuzz target for a short bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-deps.sh
jobs=${MOX_JOBS:-$(nproc)}
# Tests whose names say they run threads at once: the ones ThreadSanitizer has something to find in.
concurrency='Concurren|Thread|Race'
fuzz_seconds=${MOX_FUZZ_SECONDS:-20}

stage() { echo "=== $* ($(date -u +%H:%M:%S))"; }

stage "default build and tests"
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

stage "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

stage "ThreadSanitizer, concurrency tests"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs" -R "$concurrency"

stage "fuzz targets, ${fuzz_seconds} s each"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
for target in $(ls fuzz/corpus); do
  MOX_FUZZ_NO_BUILD=1 bash scripts/fuzz.sh "$target" "$fuzz_seconds"
done
stage "done"
