#!/usr/bin/env bash
# Runs a copy of scripts/test.sh with stand-in cmake, ctest and fuzz runs, and checks its promises:
# a failing stage is reported with its failing tests, the later stages still run, and the exit
# status is non-zero; when everything passes it is zero.
#   test-script-test.sh SOURCE_DIR
set -uo pipefail
source=${1:?usage: test-script-test.sh SOURCE_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { printf 'FAIL: %b\n' "$*" >&2; failures=$((failures + 1)); }

copy=$scratch/copy
mkdir -p "$copy/scripts" "$copy/fuzz/corpus/first" "$copy/fuzz/corpus/second" "$scratch/bin"
cp "$source/scripts/test.sh" "$copy/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$copy/scripts/ensure-deps.sh"
printf '#!/bin/sh\necho "fuzz $1: no crash"\n' >"$copy/scripts/fuzz.sh"
printf '#!/bin/sh\necho "cmake $*"\n' >"$scratch/bin/cmake"
# ctest fails for the preset named in FAILING_PRESET, the way ctest reports it.
cat >"$scratch/bin/ctest" <<'SH'
#!/bin/sh
preset=$2
if [ "$preset" = "$FAILING_PRESET" ]; then
  echo "1/2 Test #1: Good.ReportsAFailedCall ....   Passed    0.01 sec"
  echo "the good test's own output"
  echo "2/2 Test #2: Bad.One .....***Failed    0.01 sec"
  echo "the bad test's own output"
  echo
  echo "50% tests passed, 1 tests failed out of 2"
  echo "The following tests FAILED:"
  echo "	  2 - Bad.One (Failed)"
  exit 8
fi
echo "1/2 Test #1: Good.One ....   Passed    0.01 sec"
echo "2/2 Test #2: Good.Two ....   Passed    0.01 sec"
echo
echo "100% tests passed, 0 tests failed out of 2"
SH
chmod +x "$scratch/bin/cmake" "$scratch/bin/ctest"

run() {  # run FAILING_PRESET: sets status and out
  out=$(cd "$copy" && FAILING_PRESET=$1 PATH="$scratch/bin:$PATH" MOX_JOBS=2 bash scripts/test.sh 2>&1)
  status=$?
}

run sanitize
[ "$status" != 0 ] || fail "a failing sanitizer stage: exit 0\n$out"
grep -q '^AddressSanitizer.*FAILED.*1 of 2 tests failed' <<<"$out" || fail "no failing verdict line:\n$out"
grep -q "the bad test's own output" <<<"$out" || fail "the failing test's output is not shown:\n$out"
grep -q "the good test's own output" <<<"$out" && fail "a passing test's output is shown as a failure's:\n$out"
grep -q '^ThreadSanitizer.*passed' <<<"$out" || fail "the stage after the failure did not run:\n$out"
grep -q '^fuzz targets.*passed.*2 of 2 targets' <<<"$out" || fail "the fuzz stage did not run:\n$out"
grep -q '^1 of 4 stages FAILED' <<<"$out" || fail "the summary does not say so:\n$out"

run none
[ "$status" = 0 ] || fail "everything passing: exit $status\n$out"
grep -q '^all 4 stages passed' <<<"$out" || fail "no passing summary:\n$out"
grep -q 'Good.One' <<<"$out" && fail "passing tests' lines leak into the output:\n$out"

((failures == 0)) && echo "test script: verdicts, later stages and exit status as promised"
exit $((failures > 0))
