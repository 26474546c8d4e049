#!/usr/bin/env bash
# Builds the catalogue and opens it: the user's catalogue, which the program
# itself gives the sample the first time, in
# ${XDG_DATA_HOME:-~/.local/share}/talvesco, so that changes survive rebuilds.
# Without a display, a picture of the window is saved instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target talvesco sample_catalogue

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  picture="$PWD/build/release/talvesco.png"
  build/release/app/talvesco --screenshot "$picture" "$@"
  echo "There is no display here, so the window could not open: a picture of it is in"
  echo "  $picture"
  echo "To use the catalogue, run on a machine with a display (or under Xvfb):"
  echo "  build/release/app/talvesco"
  exit 0
fi
exec build/release/app/talvesco "$@"
