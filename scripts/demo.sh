#!/usr/bin/env bash
# The first command to run: installs what is missing, builds, and runs the demo on a reference
# server that moxdq starts inside itself (no server needs to be running).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-deps.sh
jobs=$(nproc)
((jobs > 4)) && jobs=4
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
exec build/default/bin/moxdq demo "$@"
