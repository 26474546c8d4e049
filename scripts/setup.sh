#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and running
# need. Quiet when everything is there; runs apt-get update only when something
# is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  clang libclang-rt-14-dev          # sanitizer build and libFuzzer
  libicu-dev                        # locale services
  libgtest-dev libgmock-dev         # engine tests
  libbenchmark-dev libsqlite3-dev   # benchmarks and their reference
  qt6-base-dev                      # the window and its controls
  xvfb xauth                        # running the window without a screen
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
