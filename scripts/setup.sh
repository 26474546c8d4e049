#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and running
# need, and with --packaging those that scripts/package.sh needs too. Quiet
# when everything is there; runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  clang libclang-rt-14-dev          # sanitizer build and libFuzzer
  libicu-dev                        # locale services
  libgtest-dev libgmock-dev         # engine tests
  libbenchmark-dev libsqlite3-dev   # benchmarks and their reference
  qt6-base-dev                      # the window and its controls
  libqt6svg6                        # its pictures, drawn in SVG
  qt6-svg-dev                       # the statistics' charts saved as SVG
  qt6-charts-dev libqt6opengl6-dev  # the statistics' charts (Qt6Charts's CMake files need Qt6OpenGL)
  fonts-liberation2                 # sans-serif fonts as wide as the window's
  qt6-translations-l10n             # Qt's own Italian texts ("Sì", "No")
  locales                           # it_IT.UTF-8 for the tests
  xvfb xauth                        # running the window without a screen
  poppler-utils                     # reading printed PDF files back in the tests
  desktop-file-utils appstream      # validating the installed desktop entry and metainfo
  shared-mime-info libglib2.0-bin   # trying the installed MIME type on files
)
if [ "${1:-}" = "--packaging" ]; then
  packages+=(dpkg-dev lintian)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests check number texts under an Italian C library locale.
if ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf-\?8$'; then
  echo "Generating the it_IT.UTF-8 locale"
  "${sudo_cmd[@]}" sed -i 's/^# *\(it_IT\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^it_IT\.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'it_IT.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
