#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Safe to run again.
set -euo pipefail
packages=(cmake g++ make pkg-config git curl
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libsqlite3-dev uuid-dev
  rapidjson-dev libsimdjson-dev libcpp-httplib-dev libcli11-dev libssl-dev libboost-dev
  clang openssl
  libpq-dev postgresql)
# A caller may name more packages, installed the same way (the test setup names the report readers).
packages+=("$@")
install_missing() {
  local p missing=() sudo_cmd=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
install_missing "${packages[@]}"
# The fuzzers' runtime of the release's own clang: libclang-rt-14-dev on bookworm, -19- on trixie.
install_missing "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
