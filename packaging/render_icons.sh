#!/usr/bin/env bash
# Renders the program's icon, app/icons/talvesco.svg, into the PNG files of
# packaging/icons/ at the hicolor theme's usual sizes. Run it after changing
# the drawing, and commit the pictures it writes.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
  exit 1
fi
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
    --output "packaging/icons/talvesco-$size.png" app/icons/talvesco.svg
done
