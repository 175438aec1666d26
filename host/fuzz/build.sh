#!/usr/bin/env bash
# Builds the host's libFuzzer targets with clang into build/fuzz: the rules they
# share are compiled once (again only when a source is newer than its object),
# then each target is linked. Sourced by host/fuzz/run.sh and bench/fuzz.sh,
# which get the target names in `host_fuzz_targets`.
host_fuzz_targets=(instance_message page_request launch_arguments download_name)
host_fuzz_out=build/fuzz

build_host_fuzz_targets() {
  local sources=(host/src/bridge/instance_message.cpp host/src/bridge/page_request.cpp host/src/bridge/deep_links.cpp
    host/src/bridge/open_url_policy.cpp host/src/bridge/command_router.cpp host/src/bridge/command_grant.cpp
    host/src/bridge/event_hub.cpp host/src/bridge/navigation_policy.cpp host/src/bridge/second_instance.cpp
    host/src/app/in_process_origin.cpp host/src/downloads/download_name.cpp host/src/support/uri_parts.cpp
    host/src/assets/percent_decoding.cpp host/src/support/utf8_repair.cpp)
  # Line tables are all a sanitizer report needs, at a fraction of full debug information's compile time.
  local flags="-std=c++20 -O1 -gline-tables-only -fsanitize=address,undefined -fno-sanitize-recover=undefined -Ihost/src $(pkg-config --cflags glib-2.0)"
  local objects="$host_fuzz_out/host-objects"
  mkdir -p "$objects"
  # A changed header rebuilds every object.
  local newest_header
  newest_header=$(find host/src -name '*.h' -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2)
  printf '%s\n' "${sources[@]}" host/fuzz/*_fuzz.cpp | xargs -P "$(nproc)" -I{} sh -c '
    object="$1/$(basename "${2%.cpp}").o"
    if [ ! -f "$object" ] || [ "$2" -nt "$object" ] || [ "$3" -nt "$object" ]; then
      clang++ $0 -fsanitize=fuzzer-no-link -c "$2" -o "$object"
    fi' "$flags" "$objects" {} "$newest_header"
  local shared=() source target binary
  for source in "${sources[@]}"; do shared+=("$objects/$(basename "${source%.cpp}").o"); done
  for target in "${host_fuzz_targets[@]}"; do
    binary="$host_fuzz_out/${target}_fuzz"
    # shellcheck disable=SC2086
    clang++ $flags -fsanitize=fuzzer "$objects/${target}_fuzz.o" "${shared[@]}" $(pkg-config --libs glib-2.0) -o "$binary"
  done
}
