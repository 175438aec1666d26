#!/usr/bin/env bash
# Builds the host's libFuzzer targets with clang and runs each for a bounded
# time (FUZZ_SECONDS, default 15). Crashes leave their input in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-15}
out=build/fuzz
mkdir -p "$out"

sources=(host/src/bridge/instance_message.cpp host/src/bridge/page_request.cpp host/src/bridge/deep_links.cpp
  host/src/bridge/open_url_policy.cpp host/src/bridge/command_router.cpp host/src/bridge/command_grant.cpp
  host/src/bridge/event_hub.cpp host/src/bridge/navigation_policy.cpp host/src/app/in_process_origin.cpp)
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Ihost/src
  $(pkg-config --cflags glib-2.0))
libs=($(pkg-config --libs glib-2.0))

for target in instance_message page_request launch_arguments; do
  binary="$out/${target}_fuzz"
  if [ ! -x "$binary" ] || [ -n "$(find host/src/bridge host/src/app host/fuzz -newer "$binary" -name '*.*' | head -1)" ]; then
    clang++ "${flags[@]}" "host/fuzz/${target}_fuzz.cpp" "${sources[@]}" "${libs[@]}" -o "$binary"
  fi
  mkdir -p "$out/corpus-$target"
  echo "fuzzing $target for ${seconds}s"
  (cd "$out" && "./${target}_fuzz" -max_total_time="$seconds" -max_len=70000 -print_final_stats=0 \
    "corpus-$target" 2>&1 | tail -n 2)
done
