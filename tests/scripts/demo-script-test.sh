#!/usr/bin/env bash
# Runs scripts/demo.sh as a user does and checks what its exit status and output promise: a failing
# build step stops it with that step's status and the end of the build log; a failing demo passes
# moxdq's exit status on; a good run ends with how to put moxdq on PATH; --install leaves a moxdq
# that works from anywhere.
#   demo-script-test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source=${1:?usage: demo-script-test.sh SOURCE_DIR BUILD_DIR} build=${2:?}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { printf 'FAIL: %b\n' "$*" >&2; failures=$((failures + 1)); }

# demo [ARGS...]: runs the demo script with a scratch data folder; sets status and out.
demo() {
  out=$(XDG_DATA_HOME=$scratch/data NO_COLOR=1 bash "$script" "$@" 2>&1)
  status=$?
}

# A build step that fails: a copy of the scripts, a cmake that fails, no package installation.
mkdir -p "$scratch/copy/scripts" "$scratch/fakebin"
cp "$source/scripts/demo.sh" "$scratch/copy/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$scratch/copy/scripts/ensure-deps.sh"
printf '#!/bin/sh\necho "fake configure error: no compiler"\nexit 3\n' >"$scratch/fakebin/cmake"
chmod +x "$scratch/fakebin/cmake"
script=$scratch/copy/scripts/demo.sh
out=$(PATH="$scratch/fakebin:$PATH" bash "$script" 2>&1)
status=$?
[ "$status" = 3 ] || fail "a failing configure step: exit $status, expected 3"
grep -q 'fake configure error: no compiler' <<<"$out" || fail "the build log's end is not shown:\n$out"
grep -q 'Running the demo' <<<"$out" && fail "the demo ran after a failed build:\n$out"

export MOX_DEMO_BUILD_DIR=$build
script=$source/scripts/demo.sh

demo
[ "$status" = 0 ] || fail "a good run: exit $status\n$out"
grep -q '^demo finished' <<<"$out" || fail "a good run did not finish the demo:\n$out"
grep -qF "export PATH=\"$(cd "$build/bin" && pwd):\$PATH\"" <<<"$out" || fail "no PATH line for $build/bin:\n$out"

demo --no-such-option
[ "$status" = 2 ] || fail "a demo refusing its options: exit $status, expected moxdq's 2\n$out"
grep -q 'moxdq on your PATH' <<<"$out" && fail "a failed demo still offered the PATH line:\n$out"

demo --install --prefix "$scratch/prefix"
[ "$status" = 0 ] || fail "--install: exit $status\n$out"
grep -q "moxdq is installed in $scratch/prefix/bin" <<<"$out" || fail "--install does not say where:\n$out"
installed=$(cd / && env -u MOX_MODULE_PATH -u MOX_SOURCE_DIR XDG_DATA_HOME="$scratch/data2" NO_COLOR=1 \
  "$scratch/prefix/bin/moxdq" demo 2>&1)
status=$?
[ "$status" = 0 ] || fail "the installed moxdq, run from /: exit $status\n$installed"

((failures == 0)) && echo "demo script: exit statuses and output as promised"
exit $((failures > 0))
