#!/usr/bin/env bash
# Builds the catalogue and opens it. The catalogue lives in the user's data
# folder, where the sample catalogue is copied the first time, so that changes
# survive rebuilds. Without a display, a picture of the window is saved instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target talvesco sample_catalogue

folder="${XDG_DATA_HOME:-$HOME/.local/share}/talvesco"
mkdir -p "$folder"
if [ ! -e "$folder/vini.d" ]; then
  cp build/release/app/sample/vini.d "$folder/vini.d"
  echo "The sample catalogue is now in $folder/vini.d"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  picture="$PWD/build/release/talvesco.png"
  build/release/app/talvesco --screenshot "$picture" "$folder"
  echo "There is no display here, so the window could not open: a picture of it is in"
  echo "  $picture"
  echo "To use the catalogue, run on a machine with a display (or under Xvfb):"
  echo "  build/release/app/talvesco \"$folder\""
  exit 0
fi
exec build/release/app/talvesco "$folder" "$@"
