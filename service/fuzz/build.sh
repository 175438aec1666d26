#!/usr/bin/env bash
# Builds the service's libFuzzer target with clang into build/fuzz/router_fuzz
# and, with FUZZ_SECONDS set, runs it that long over the kept corpus
# (tests/fuzz/corpus/service) plus a scratch one. Crashes leave their input in
# build/fuzz.
#   service/fuzz/build.sh                  # build only
#   FUZZ_SECONDS=60 service/fuzz/build.sh  # build and run
set -euo pipefail
script=$(realpath "$0")
cd "$(dirname "$0")/../.."
out=build/fuzz
mkdir -p "$out"
binary="$out/router_fuzz"

sources=()
for source in service/src/*.cpp; do
  [ "$source" = service/src/main.cpp ] || sources+=("$source")
done
packages=(sqlite3 libsodium libqrencode libcrypto cpp-httplib)
flags=(-std=c++20 -O1 -gline-tables-only -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Iservice/src
  $(pkg-config --cflags "${packages[@]}"))
libs=($(pkg-config --libs "${packages[@]}") -lpthread)

objects="$out/router-objects"
mkdir -p "$objects"
# The HTTP server and JSON headers, which nearly every unit reads, are parsed
# once into a precompiled header.
common="$objects/common.h"
pch="$common.pch"
common_text=$'#include <httplib.h>\n#include <nlohmann/json.hpp>'
[ "$(cat "$common" 2>/dev/null)" = "$common_text" ] || printf '%s\n' "$common_text" >"$common"
if [ ! -f "$pch" ] || [ "$common" -nt "$pch" ] || [ "$script" -nt "$pch" ] ||
  [ -n "$(find /usr/include/httplib.h /usr/include/nlohmann -newer "$pch" | head -1)" ]; then
  clang++ "${flags[@]}" -x c++-header "$common" -o "$pch"
fi
export objects pch
compile() {
  local object="$objects/$(basename "${1%.cpp}").o"
  if [ ! -f "$object" ] || [ "$1" -nt "$object" ] || [ "$pch" -nt "$object" ] ||
    [ -n "$(find service/src -name '*.h' -newer "$object" | head -1)" ]; then
    clang++ "${flags[@]}" -include-pch "$pch" -c "$1" -o "$object"
  fi
}
export -f compile
flags_line="${flags[*]}"
printf '%s\n' "${sources[@]}" service/fuzz/router_fuzz.cpp |
  xargs -P "$(nproc)" -I{} bash -c 'flags=($0); compile "$1"' "$flags_line" {}
clang++ "${flags[@]}" "$objects"/*.o "${libs[@]}" -o "$binary"
echo "built $binary"

if [ -n "${FUZZ_SECONDS:-}" ]; then
  mkdir -p "$out/corpus-router" tests/fuzz/corpus/service
  (cd "$out" && ./router_fuzz -max_total_time="$FUZZ_SECONDS" -max_len=4096 -print_final_stats=1 \
    corpus-router ../../tests/fuzz/corpus/service 2>&1 | grep -v '^router_fuzz: \|^[A-Z]* /' | tail -n 12)
fi
