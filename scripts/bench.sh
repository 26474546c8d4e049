#!/usr/bin/env bash
# Runs the engine against SQLite on the same generated wine cards and writes
# the figures, with the date and the machine, to bench/results/. Arguments go
# to ruduv-vs-sqlite (for example --n 100000 --runs 3); by default 100,000 and
# 1,000,000 cards, five runs of each operation.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target ruduv_vs_sqlite ruduv

mkdir -p bench/results
stamp=$(date -u +%Y-%m-%dT%H%M%SZ)
out="bench/results/vs-sqlite-$stamp.txt"
{
  echo "ruduv-vs-sqlite, $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)," \
    "$(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), $(uname -sr)"
  echo "commit: $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  build/release/bench/ruduv-vs-sqlite --ruduv build/release/tools/ruduv "$@"
} | tee "$out"
echo "written: $out"
