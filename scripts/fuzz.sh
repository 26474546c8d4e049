#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build for SECONDS seconds each (60 by
# default), starting from its seed corpus; new inputs go to a scratch corpus,
# crashes to tests/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)"
mkdir -p tests/fuzz/artifacts
for target in build/debug/tests/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  scratch=$(mktemp -d)
  echo "== fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=tests/fuzz/artifacts/"$name"- \
    "$scratch" tests/fuzz/corpus/"$name" 2>&1 | tail -n 12
  rm -rf "$scratch"
done
