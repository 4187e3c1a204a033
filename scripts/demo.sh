#!/usr/bin/env bash
# The first command to run: installs what is missing, builds what the demo needs (the host layer, the
# plugin, moxdq and the reference server; no tests, no benchmarks), runs the demo on a reference server
# that moxdq starts inside itself, and says how to put moxdq on PATH.
#
#   bash scripts/demo.sh [--install [--prefix DIR]] [moxdq demo options...]
#
# --install     afterwards also installs moxdq, the plugin and the examples into ~/.local (or DIR)
# MOX_JOBS      build jobs (default: the number of processors, at most 8)
# MOX_DEMO_BUILD_DIR  use the programs already built in this folder instead of building
# The build output goes to build/default/demo-build.log and is shown only when a step fails.
set -euo pipefail
# One block, read whole before it runs: editing the script during a run cannot change that run.
{
cd "$(dirname "$0")/.."

install=0
prefix=$HOME/.local
demo_args=()
while (($#)); do
  case $1 in
    --install) install=1 ;;
    --prefix)
      (($# >= 2)) || { echo "demo.sh: --prefix needs a folder" >&2; exit 2; }
      prefix=$2
      shift
      ;;
    --prefix=*) prefix=${1#--prefix=} ;;
    -h | --help)
      sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
      exit 0
      ;;
    *) demo_args+=("$1") ;;
  esac
  shift
done

build=${MOX_DEMO_BUILD_DIR:-build/default}
log=$build/demo-build.log
processors=$(nproc)
jobs=${MOX_JOBS:-$((processors > 8 ? 8 : processors))}
mkdir -p "$build"
: >"$log"

# step HEADING COMMAND...: one line with the heading, then "done" and how long it took.
step() {
  local heading=$1 begin rc
  shift
  printf '== %s ... ' "$heading"
  begin=$(date +%s)
  set +e
  "$@" >>"$log" 2>&1
  rc=$?
  set -e
  if ((rc != 0)); then
    echo "FAILED after $(($(date +%s) - begin)) s"
    echo "---- end of $log ----"
    tail -n 40 "$log"
    echo "---- the whole log: $log"
    exit "$rc"
  fi
  echo "done in $(($(date +%s) - begin)) s"
}

if [ -z "${MOX_DEMO_BUILD_DIR:-}" ]; then
  step "Checking the build dependencies (scripts/ensure-deps.sh)" bash scripts/ensure-deps.sh
  step "Configuring (cmake --preset default)" cmake --preset default
  step "Building moxdq, the plugin and the reference server ($jobs jobs)" \
    cmake --build --preset default -j "$jobs" \
    --target MOXHost MOXDesignQualityResultModel moxdq moxdq-authoring-server
fi

echo "== Running the demo (moxdq demo)"
echo
set +e
"$build/bin/moxdq" demo "${demo_args[@]}"
rc=$?
set -e
echo
if ((rc != 0)); then
  echo "== The demo FAILED (exit $rc)"
  exit "$rc"
fi

if ((install)); then
  step "Installing into $prefix (cmake --install)" cmake --install "$build" --prefix "$prefix"
fi

echo "== moxdq on your PATH"
if ((install)); then
  bin=$(cd "$prefix/bin" && pwd)
  echo "moxdq is installed in $bin (the plugin in $prefix/lib, the examples in $prefix/share)."
  case ":$PATH:" in
    *":$bin:"*) echo "That folder is on your PATH already: type moxdq ... as above." ;;
    *) echo "Put it on your PATH (add the line to ~/.profile to keep it):"
       echo "    export PATH=\"$bin:\$PATH\"" ;;
  esac
else
  bin=$(cd "$build/bin" && pwd)
  echo "moxdq is $bin/moxdq. To type moxdq ... as above, in this shell:"
  echo "    export PATH=\"$bin:\$PATH\""
  echo "or install it with the plugin and the examples into ~/.local/bin (on PATH in most shells):"
  echo "    bash scripts/demo.sh --install"
fi
exit
}
