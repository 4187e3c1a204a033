#!/usr/bin/env bash
# Regenerates the sample output in README.md from real runs, never by hand: the demo (bash
# scripts/demo.sh, on a scratch data folder, without colour) and the last summary of the test
# command (build/test-summary.txt, written by scripts/test.sh); and the dashboard's picture in
# docs/moxdq.md, which the browser test takes when asked (it needs scripts/ensure-report-consumers.sh). Each sample sits between the lines
#   <!-- sample: NAME -->  and  <!-- /sample: NAME -->
# and is replaced whole, with the commit it ran at.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --short HEAD)
[ -z "$(git status --porcelain --untracked-files=no -- ':!README.md')" ] || commit="$commit + local changes"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

XDG_DATA_HOME=$scratch NO_COLOR=1 bash scripts/demo.sh >"$scratch/demo" 2>&1 ||
  { cat "$scratch/demo" >&2; echo "readme-sample.sh: the demo failed; README.md unchanged" >&2; exit 1; }

# replace NAME FILE WHERE: the block for NAME becomes FILE's text in a fence, saying WHERE it ran.
replace() {
  python3 - "$1" "$2" "$3" <<'PY'
import re, sys
name, path, where = sys.argv[1:]
text = open(path, encoding="utf-8").read().rstrip("\n")
readme = open("README.md", encoding="utf-8").read()
begin, end = f"<!-- sample: {name} -->", f"<!-- /sample: {name} -->"
if begin not in readme or end not in readme:
    sys.exit(f"README.md has no sample block {name}")
block = f"{begin}\n```\n{text}\n```\n(a real run: {where}; scripts/readme-sample.sh)\n{end}"
readme = re.sub(re.escape(begin) + ".*?" + re.escape(end), lambda _: block, readme, count=1, flags=re.S)
open("README.md", "w", encoding="utf-8").write(readme)
PY
}

replace demo "$scratch/demo" "commit $commit, $(date -u +%Y-%m-%d), in a built tree"
# test.sh records the commit it ran at beside its summary; a summary without one is not shown.
if [ -s build/test-summary.commit ] && [ -s build/test-summary.txt ]; then
  replace test build/test-summary.txt "bash scripts/test.sh, $(cat build/test-summary.commit)"
else
  echo "readme-sample.sh: no recorded test summary (run bash scripts/test.sh first); test sample unchanged" >&2
fi
# The picture is kept only from a run that passed.
if MOX_UI_SCREENSHOT="$scratch/ui.png" node tests/ui/dashboard-browser-test.mjs build/default/bin/moxdq \
  build/default/bin/moxdq-authoring-server "$PWD" >"$scratch/ui" 2>&1; then
  mkdir -p docs/images && mv "$scratch/ui.png" docs/images/moxdq-ui.png
  echo "docs/images/moxdq-ui.png: taken by the browser test at $commit"
else
  echo "readme-sample.sh: the browser test did not pass ($(tail -n 1 "$scratch/ui")); the dashboard's picture unchanged" >&2
fi
echo "README.md: samples regenerated at $commit"
