#!/usr/bin/env bash
# Builds everything and runs every test: the release build's tests (engine,
# tool, widgets on Qt's offscreen platform), then the sanitizer build's engine
# tests, fuzz corpus replays and widget tests. With FUZZ_SECONDS set, each fuzz target also
# runs for that many seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== release build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

echo "== sanitizer build"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

if [ -n "${FUZZ_SECONDS:-}" ]; then
  scripts/fuzz.sh "$FUZZ_SECONDS"
fi
echo "== all tests passed"
