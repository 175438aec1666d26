#!/usr/bin/env bash
# Checks the C++ of the host and the service: clang-format (layout) and
# clang-tidy (naming and bug patterns, settings in .clang-tidy). Needs the
# compile database of build/cmake (scripts/build.sh makes it). --format or
# --tidy runs only that one. Folders to check may be given; by default host/
# and service/. Fails on any finding.
#   bash scripts/lint-cpp.sh [--format|--tidy] [folder...]
set -euo pipefail
cd "$(dirname "$0")/.."
format=true
tidy=true
case "${1:-}" in
  --format) tidy=false; shift ;;
  --tidy) format=false; shift ;;
esac
folders=("${@:-host service}")
# shellcheck disable=SC2206
folders=(${folders[@]})

mapfile -t sources < <(find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -not -path '*/build/*' | sort)
if $format; then
  echo "clang-format: ${#sources[@]} files"
  clang-format --dry-run --Werror "${sources[@]}"
fi
$tidy || exit 0

# Tests are held to clang-format only: clang-tidy's bug patterns matter in what
# ships, and parsing GoogleTest in every test unit took a third of its time.
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$' | grep -v '/src/win' | grep -v '/tests/' || true)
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
