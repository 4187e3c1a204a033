#!/usr/bin/env bash
# Installs a build tree into a fresh prefix, then builds and runs, against that prefix alone (only
# CMAKE_PREFIX_PATH set), the consumer that links the plugin and the example host program that loads
# it; the example also talks to the installed reference server. Last, a build folder whose bin is on
# PATH must not offer find_package a package it cannot load.
#   install-test.sh BUILD_DIR SOURCE_DIR WORK_DIR [SANITIZERS]
set -euo pipefail
build=${1:?usage: install-test.sh BUILD_DIR SOURCE_DIR WORK_DIR [SANITIZERS]}
source=${2:?} work=${3:?} sanitize=${4:-}
prefix=$work/prefix
pid=""
cleanup() { if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# run LOG COMMAND...: the command's output goes to LOG, shown when it fails.
run() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$* (exit $?)"; }
}

rm -rf "$work"
mkdir -p "$work"
run "$work/install.log" cmake --install "$build" --prefix "$prefix"

# A sanitized library needs its runtime in the consumer too.
flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
[ -n "$sanitize" ] && flags+=("-DCMAKE_CXX_FLAGS=-fsanitize=$sanitize" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=$sanitize")
consume() {  # consume NAME SOURCE_FOLDER: configure and build it against the prefix alone
  run "$work/$1-configure.log" env -u CMAKE_PREFIX_PATH cmake -S "$2" -B "$work/$1" -DCMAKE_PREFIX_PATH="$prefix" "${flags[@]}"
  run "$work/$1-build.log" cmake --build "$work/$1"
}

consume consumer "$source/tests/install"
out=$("$work/consumer/mox_install_consumer") || fail "the consumer failed: $out"
[ "$out" = "ok" ] || fail "the consumer said: $out"

consume example "$source/examples/host-program"
example=$work/example/mox_example_host
out=$("$example" 2>&1) || fail "the example failed alone: $out"
grep -q '^the object behind the handle is a MOXDesignQualityResult$' <<<"$out" || fail "the example said: $out"

# The files exist before the server starts: the background job opens them only once it runs, and
# the loop below must not read a file that is not there yet.
: >"$work/server.out"
: >"$work/server.err"
"$prefix/bin/moxdq-authoring-server" --port 0 --database "$work/authoring.sqlite" >"$work/server.out" 2>"$work/server.err" &
pid=$!
url=""
for _ in $(seq 1 1200); do
  url=$(sed -n 's/^listening on \(http:\/\/127\.0\.0\.1:[0-9][0-9]*\)$/\1/p' "$work/server.out")
  [ -n "$url" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the installed server exited: $(cat "$work/server.err")"
  sleep 0.05
done
[ -n "$url" ] || fail "the installed server printed no address: $(cat "$work/server.out")"
out=$("$example" "$url" 2>&1) || fail "the example failed against $url: $out"
grep -q '^created result [0-9a-f-]\{36\} revision A$' <<<"$out" || fail "the example said: $out"
grep -q '^deleted it again$' <<<"$out" || fail "the example said: $out"

run "$work/probe.log" env -u CMAKE_PREFIX_PATH PATH="$build/bin:$PATH" \
  cmake -S "$source/tests/install/probe" -B "$work/probe" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
echo "installed package: consumer, example host and example against the installed server all work"
