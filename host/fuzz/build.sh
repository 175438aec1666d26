#!/usr/bin/env bash
# Builds the host's libFuzzer targets with clang into build/fuzz, again only
# when a source is newer than its binary. Sourced by host/fuzz/run.sh and
# bench/fuzz.sh, which get the target names in `host_fuzz_targets`.
host_fuzz_targets=(instance_message page_request launch_arguments download_name)
host_fuzz_out=build/fuzz

build_host_fuzz_targets() {
  local sources=(host/src/bridge/instance_message.cpp host/src/bridge/page_request.cpp host/src/bridge/deep_links.cpp
    host/src/bridge/open_url_policy.cpp host/src/bridge/command_router.cpp host/src/bridge/command_grant.cpp
    host/src/bridge/event_hub.cpp host/src/bridge/navigation_policy.cpp host/src/bridge/second_instance.cpp
    host/src/app/in_process_origin.cpp host/src/downloads/download_name.cpp host/src/support/uri_parts.cpp)
  local flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Ihost/src $(pkg-config --cflags glib-2.0))
  mkdir -p "$host_fuzz_out"
  local target binary
  for target in "${host_fuzz_targets[@]}"; do
    binary="$host_fuzz_out/${target}_fuzz"
    if [ ! -x "$binary" ] || [ -n "$(find host/src/bridge host/src/app host/src/downloads host/src/support host/fuzz -newer "$binary" -name '*.*' | head -1)" ]; then
      clang++ "${flags[@]}" "host/fuzz/${target}_fuzz.cpp" "${sources[@]}" $(pkg-config --libs glib-2.0) -o "$binary"
    fi
  done
}
