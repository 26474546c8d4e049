#!/usr/bin/env bash
# Builds the catalogue and opens it on the sample data.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ ! -x build/release/app/talvesco ]; then
  echo "The catalogue window is not built yet; the engine and the ruduv tool are."
  exit 0
fi
exec build/release/app/talvesco "$@"
