#!/usr/bin/env bash
# Checks the C++ of the host and the service: clang-format (layout) and
# clang-tidy (naming and bug patterns, settings in .clang-tidy). Needs the
# compile database of build/cmake (scripts/build.sh makes it). Folders to check
# may be given; by default host/ and service/. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
folders=("${@:-host service}")
# shellcheck disable=SC2206
folders=(${folders[@]})

mapfile -t sources < <(find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -not -path '*/build/*' | sort)
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$' | grep -v '/src/win' || true)
database=build/cmake/compile_commands.json
[ -f "$database" ] || { echo "lint-cpp: $database is missing; run scripts/build.sh first" >&2; exit 1; }
# Only units that this machine's build compiles (Windows-only files have no entry).
mapfile -t compiled < <(for unit in "${units[@]}"; do
  grep -q "\"file\": \"$PWD/$unit\"" "$database" && echo "$PWD/$unit"; done || true)
echo "clang-tidy: ${#compiled[@]} units"
# One clang-tidy per unit, one per core at a time; a unit with findings prints them and fails the run.
printf '%s\n' "${compiled[@]}" | xargs -P "$(nproc)" -n 1 sh -c '
  out=$(clang-tidy --quiet -p build/cmake "$0" 2>&1) && exit 0
  printf "%s\n" "$out" | grep -E "(warning|error):" -A3 || printf "%s\n" "$out" | tail -20
  echo "clang-tidy found problems in $0" >&2
  exit 1' || { echo "clang-tidy found problems" >&2; exit 1; }
