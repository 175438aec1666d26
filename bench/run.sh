#!/usr/bin/env bash
# Runs every benchmark and prints its figures. Builds what they need first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/cmake -G Ninja -DTAMIRO_BUILD_AUTOMATION_HOST=ON -DTAMIRO_BUILD_BENCH_HOSTS=ON >/dev/null
cmake --build build/cmake -j "$(nproc)"
# The editor bench types into the harness page of the end-to-end build.
npm run --silent build:e2e -- --logLevel warn

node bench/sizes/run.mjs
node bench/startup/run.mjs
node bench/idle/run.mjs
for bench in bench/*/; do
  name=$(basename "$bench")
  case "$name" in sizes|startup|idle) continue ;; esac
  if [ -x "$bench/run.sh" ]; then bash "$bench/run.sh"; elif [ -f "$bench/run.mjs" ]; then node "$bench/run.mjs"; fi
done
