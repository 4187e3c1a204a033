#!/usr/bin/env bash
# The test command: installs what is missing, then builds and runs every test in the default build,
# again under AddressSanitizer + UndefinedBehaviorSanitizer, the concurrency tests under
# ThreadSanitizer, and each fuzz target for a short bounded time.
#
# Each stage writes its build and test output to build/<preset>/stage.log and prints one line with
# its verdict and duration; a failing stage shows the end of its log, and the later stages still run.
# The exit status is 0 only when every stage passed.
set -uo pipefail
# One block, read whole before it runs: editing the script during a run cannot change that run.
{
cd "$(dirname "$0")/.."
jobs=${MOX_JOBS:-$(nproc)}
fuzz_seconds=${MOX_FUZZ_SECONDS:-20}
# The tests ThreadSanitizer has something to find in: those that run threads at once, labelled by
# tests/CMakeLists.txt (the *Concurrency_Test.cpp files); none found is a failure, not a pass.
tsan_tests=(-L '^concurrency$' --no-tests=error)

started=$(date +%s)
mkdir -p build
rm -f build/test-summary.commit
# What is being tested, taken before anything runs (the tree may change while the stages run).
commit=$(git rev-parse --short HEAD 2>/dev/null) && [ -z "$(git status --porcelain --untracked-files=no -- ':!README.md')" ] ||
  commit="${commit:-?} + local changes"
# Whether the stages build from nothing or only what changed: their times mean different things.
built=""
for preset in default sanitize tsan fuzz; do [ -f "build/$preset/CMakeCache.txt" ] && built="$built $preset"; done
if [ -n "$built" ]; then built="builds already there:$built"; else built="fresh builds"; fi
summary=()
failed=0

duration() {  # seconds -> "42 s" or "3 min 05 s"
  local s=$1
  if ((s < 60)); then echo "${s} s"; else printf '%d min %02d s\n' $((s / 60)) $((s % 60)); fi
}

# The failing tests' own output (ctest prints it right after their result line), then ctest's summary.
show_ctest_failures() {
  awk '/^ *[0-9]+\/[0-9]+ Test +#/ { show = ($0 ~ /\*\*\*(Failed|Timeout|Exception|Not Run)/) }
       show { if (++n <= 300) print }' "$1"
  sed -n '/tests passed, /,$p' "$1"
}

# What ctest counted, from its summary lines: "625 tests, 3 skipped" or "2 of 625 tests failed".
ctest_counts() {
  local total failures skipped
  total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$1" | tail -n 1)
  failures=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of .*/\1/p' "$1" | tail -n 1)
  skipped=$(sed -n '/^The following tests did not run:/,/^$/p' "$1" | grep -c '(Skipped)')
  if [ -n "$failures" ] && ((failures > 0)); then
    printf '%s of %s tests failed' "$failures" "$total"
  else
    printf '%s tests' "${total:-no}"
    ((skipped)) && printf ', %d skipped' "$skipped"
  fi
  return 0
}

# run_stage TITLE LOG BODY: BODY does the stage's work with its output to $log and may set $detail.
run_stage() {
  local title=$1 body=$3 begin rc verdict line
  log=$2
  mkdir -p "$(dirname "$log")"
  : >"$log"
  rm -f "$log.failures"
  printf '%-46s ' "$title"
  begin=$(date +%s)
  detail=""
  "$body"
  rc=$?
  if ((rc == 0)); then verdict="passed"; else verdict="FAILED"; failed=$((failed + 1)); fi
  line=$(printf '%-6s  %-26s  %s' "$verdict" "$detail" "$(duration $(($(date +%s) - begin)))")
  echo "$line"
  summary+=("$(printf '%-46s %s' "$title" "$line")")
  if ((rc != 0)); then
    echo "---- end of $log ----"
    if [ -s "$log.failures" ]; then cat "$log.failures"; else tail -n 60 "$log"; fi
    echo "---- the whole log: $log"
  fi
  return 0
}

# configure_and_build PRESET [cmake --build options]: detail says which step failed.
configure_and_build() {
  local preset=$1
  shift
  cmake --preset "$preset" >>"$log" 2>&1 || { detail="configure failed"; return 1; }
  cmake --build --preset "$preset" -j "$jobs" "$@" >>"$log" 2>&1 || { detail="build failed"; return 1; }
}

# run_ctest PRESET [ctest options]
run_ctest() {
  local preset=$1 rc
  shift
  ctest --preset "$preset" -j "$jobs" "$@" >>"$log" 2>&1
  rc=$?
  detail=$(ctest_counts "$log")
  if ((rc != 0)); then
    show_ctest_failures "$log" >"$log.failures"
  fi
  return "$rc"
}

default_stage() { configure_and_build default && run_ctest default; }
sanitize_stage() { configure_and_build sanitize && run_ctest sanitize; }
tsan_stage() { configure_and_build tsan && run_ctest tsan "${tsan_tests[@]}"; }
fuzz_stage() {
  configure_and_build fuzz || return 1
  local target passed=0 total=0 rc=0
  for target in $(ls fuzz/corpus); do
    total=$((total + 1))
    if MOX_FUZZ_NO_BUILD=1 bash scripts/fuzz.sh "$target" "$fuzz_seconds" >>"$log" 2>&1; then
      passed=$((passed + 1))
    else
      rc=1
    fi
  done
  detail="$passed of $total targets clean"
  return "$rc"
}

# The build's Debian packages, then the real consumers the report tests feed (kept out of the demo).
dependencies_stage() {
  bash scripts/ensure-deps.sh >>"$log" 2>&1 || return 1
  if [ -f scripts/ensure-report-consumers.sh ]; then bash scripts/ensure-report-consumers.sh >>"$log" 2>&1; fi
}

run_stage "dependencies (scripts/ensure-deps.sh)" build/ensure-deps.log dependencies_stage
if ((failed)); then
  echo "cannot install what the build needs; nothing was built"
  exit 1
fi
summary=()
run_stage "default build, every test" build/default/stage.log default_stage
run_stage "AddressSanitizer + UndefinedBehaviorSanitizer" build/sanitize/stage.log sanitize_stage
run_stage "ThreadSanitizer, concurrency tests" build/tsan/stage.log tsan_stage
run_stage "fuzz targets, ${fuzz_seconds} s each" build/fuzz/stage.log fuzz_stage

# The summary, also kept in build/test-summary.txt (scripts/readme-sample.sh shows it in the README).
print_summary() {
  local skipped
  echo "summary"
  printf '  %s\n' "${summary[@]}"
  # Tests that skipped themselves (no pseudo-terminal, absent third-party data) are named here.
  skipped=$(sed -n '/^The following tests did not run:/,/^$/p' build/*/stage.log 2>/dev/null | grep '(Skipped)' |
    sed 's/^[[:space:]]*[0-9]* - /  skipped: /; s/ *(Skipped)$//' | sort -u)
  [ -n "$skipped" ] && echo "$skipped"
  if ((failed)); then
    echo "$failed of ${#summary[@]} stages FAILED ($1); logs: build/<preset>/stage.log"
  else
    echo "all ${#summary[@]} stages passed ($1); logs: build/<preset>/stage.log"
  fi
}

echo
print_summary "$(duration $(($(date +%s) - started)))" | tee build/test-summary.txt
echo "commit $commit, $(date -u +%Y-%m-%d), $(nproc) processors, MOX_JOBS=$jobs, $built" >build/test-summary.commit
((failed == 0))
exit
}
