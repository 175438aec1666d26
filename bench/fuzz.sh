#!/usr/bin/env bash
# Fuzzing campaigns: every fuzz target runs for at least FUZZ_RUNS executions
# (default 1,000,000) from its kept corpus in tests/fuzz/corpus/<target> and
# what the short CI runs found (build/fuzz/corpus-<target>); the corpus is then
# minimised (libFuzzer's merge: the fewest inputs that reach every edge seen)
# and written back, ready to commit. Prints the executions, corpus size and
# findings of each target and exits non-zero when any target found a crash,
# whose input is kept in build/fuzz/findings/<target>/.
#   bash bench/fuzz.sh                                   # every target
#   FUZZ_TARGETS="download_name service" bash bench/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${FUZZ_RUNS:-1000000}
source host/fuzz/build.sh

findings=0
summary=()

wanted() { [ -z "${FUZZ_TARGETS:-}" ] || [[ " $FUZZ_TARGETS " == *" $1 "* ]]; }

# campaign NAME BINARY MAX_LEN [EARLIER_FINDS]: one target's run, minimisation and report.
campaign() {
  local name=$1 binary=$2 max_len=$3 earlier=${4:-}
  local kept="tests/fuzz/corpus/$name" work="$host_fuzz_out/campaign-$name" found="$host_fuzz_out/findings/$name"
  local log="$host_fuzz_out/campaign-$name.log"
  rm -rf "$work" && mkdir -p "$work" "$kept" "$found"
  local inputs=("$kept")
  [ -n "$earlier" ] && [ -d "$earlier" ] && inputs+=("$earlier")
  echo "== $name: $runs executions from $(find "${inputs[@]}" -type f | wc -l) earlier inputs"
  local status=0
  "$binary" -runs="$runs" -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$found/" \
    "$work" "${inputs[@]}" >"$log" 2>&1 || status=$?
  local executed crashes
  executed=$(grep -a -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  crashes=$(find "$found" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    findings=$((findings + 1))
    grep -E '^==[0-9]+==ERROR|SUMMARY|Test unit written' "$log" | head -n 5 || true
  fi
  # The minimised corpus replaces the kept one only after a clean run. It keeps
  # every edge reached but not every hit count (-use_counters=0), which holds it
  # to a few hundred small files.
  if [ "$status" -eq 0 ]; then
    local merged="$host_fuzz_out/merged-$name"
    rm -rf "$merged" && mkdir -p "$merged"
    "$binary" -merge=1 -use_counters=0 -max_len="$max_len" "$merged" "${inputs[@]}" "$work" >"$log.merge" 2>&1
    rm -rf "$kept" && mv "$merged" "$kept"
  fi
  local note=""
  [ "$status" -ne 0 ] && note=" (exit $status, see $log)"
  summary+=("$(printf '%-18s executions %9s  kept inputs %4s (%s)  findings %s%s' "$name" "${executed:-?}" \
    "$(find "$kept" -type f | wc -l)" "$(du -sh "$kept" | cut -f1)" "$crashes" "$note")")
}

build_host_fuzz_targets
for target in "${host_fuzz_targets[@]}"; do
  wanted "$target" || continue
  max_len=70000  # the hand-over and page-request limits are 64 KiB
  [ "$target" = download_name ] && max_len=4096
  campaign "$target" "$host_fuzz_out/${target}_fuzz" "$max_len" "$host_fuzz_out/corpus-$target"
done

# --- the service's target ----------------------------------------------------
# Built by the service's own script (service/fuzz/build.sh) as a libFuzzer
# binary; it takes part here whenever that binary exists.
service_fuzzer=${SERVICE_FUZZER:-$host_fuzz_out/router_fuzz}
if wanted service; then
  [ -f service/fuzz/build.sh ] && bash service/fuzz/build.sh >/dev/null
  if [ -x "$service_fuzzer" ]; then
    campaign service "$service_fuzzer" 4096 "$host_fuzz_out/corpus-router"
  else
    summary+=("$(printf '%-18s not built (%s): skipped' service "$service_fuzzer")")
  fi
fi
# ------------------------------------------------------------------------------

echo
printf '%s\n' "${summary[@]}"
exit $((findings > 0))
