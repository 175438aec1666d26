#!/usr/bin/env bash
# Builds the host's libFuzzer targets and runs each for a bounded time
# (FUZZ_SECONDS, default 15), starting from the kept corpus in
# tests/fuzz/corpus/<target>. New inputs go to build/fuzz/corpus-<target>, so
# the kept corpus changes only through bench/fuzz.sh. Crashes leave their
# input in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-15}
source host/fuzz/build.sh
build_host_fuzz_targets

for target in "${host_fuzz_targets[@]}"; do
  work="$host_fuzz_out/corpus-$target"
  mkdir -p "$work" "tests/fuzz/corpus/$target"
  echo "fuzzing $target for ${seconds}s"
  "$host_fuzz_out/${target}_fuzz" -max_total_time="$seconds" -max_len=70000 -print_final_stats=0 \
    -artifact_prefix="$host_fuzz_out/" "$work" "tests/fuzz/corpus/$target" 2>&1 | tail -n 2
done
