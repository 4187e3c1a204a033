#!/usr/bin/env bash
# Installs the programs that the report tests read moxdq's reports with, when any is missing: Debian's
# chromium (the HTML page) and python3-junitparser (JUnit XML), and from npm, pinned, into
# build/consumers: the SARIF multitool, and puppeteer-core with axe-core, which drive that chromium
# through the dashboard (never a browser download). Part of the test setup, not of the demo. Safe to
# run again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sarif_version=5.7.0
# 24.x: the last line that runs on Node 18 (Debian 12's nodejs); 25 and later need Node 22.
puppeteer_version=24.43.1
axe_version=4.14.1
# haproxy: the balancer the team-server tests put in front of the server instances.
packages=(chromium python3 python3-junitparser haproxy)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
bash "$root/scripts/ensure-deps.sh" "${packages[@]}"

prefix="$root/build/consumers"
tool="$prefix/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool"
installed="$prefix/node_modules/@microsoft/sarif-multitool/package.json"
if [ ! -x "$tool" ] || ! grep -q "\"version\": \"$sarif_version\"" "$installed" 2>/dev/null; then
  echo "installing: @microsoft/sarif-multitool@$sarif_version (npm, into build/consumers)"
  mkdir -p "$prefix"
  # The platform package is named too, so that its version is as pinned as the wrapper's.
  npm install --prefix "$prefix" --save-exact --no-audit --no-fund --loglevel=error \
    "@microsoft/sarif-multitool@$sarif_version" "@microsoft/sarif-multitool-linux@$sarif_version"
  # Its install script (which only sets this bit) may be skipped by npm's script policy.
  chmod u+x "$tool"
fi

# The dashboard's browser test: puppeteer-core has no browser of its own to download.
installed_version() { sed -n 's/^ *"version": "\(.*\)",*$/\1/p' "$prefix/node_modules/$1/package.json" 2>/dev/null | head -n 1; }
if [ "$(installed_version puppeteer-core)" != "$puppeteer_version" ] || [ "$(installed_version axe-core)" != "$axe_version" ]; then
  echo "installing: puppeteer-core@$puppeteer_version axe-core@$axe_version (npm, into build/consumers)"
  mkdir -p "$prefix"
  npm install --prefix "$prefix" --save-exact --no-audit --no-fund --loglevel=error \
    "puppeteer-core@$puppeteer_version" "axe-core@$axe_version"
fi
