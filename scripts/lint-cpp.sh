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

mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$' | grep -v '/src/win' || true)
database=build/cmake/compile_commands.json
[ -f "$database" ] || { echo "lint-cpp: $database is missing; run scripts/build.sh first" >&2; exit 1; }

# Units compiled with the same flags are checked together, as one unit that
# includes them all (units without an entry, such as the Windows-only files,
# are left out): the system headers they share are parsed and matched once per
# group, which took most of the time when every unit had a run of its own. So
# units with the same flags must not define the same internal names.
# misc-unused-using-decls looks only at the main file's using-declarations, so
# each unit that has one also gets a run of its own for that check alone.
groups=build/clang-tidy
mapfile -t grouped < <(node scripts/clang-tidy-groups.mjs "$database" "$groups" "${units[@]}")
mapfile -t using_units < <(grep -lE '^\s*using\s+(typename\s+)?[A-Za-z0-9_:]*::[A-Za-z0-9_]+\s*[;,]' \
  "${units[@]}" /dev/null | while read -r unit; do grep -q "\"file\": \"$PWD/$unit\"" "$database" && echo "$unit"; done || true)
jobs=()
for line in "${grouped[@]}"; do jobs+=("$groups -misc-unused-using-decls ${line% *}"); done
for unit in "${using_units[@]}"; do jobs+=("$groups -*,misc-unused-using-decls $PWD/$unit"); done
echo "clang-tidy: ${#grouped[@]} groups of units, and ${#using_units[@]} units with using-declarations alone"
# One clang-tidy at a time per core, largest groups first; a run with findings prints them and fails the whole.
printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -L 1 sh -c '
  out=$(clang-tidy --quiet -p "$0" --checks="$1" "$2" 2>&1) && exit 0
  printf "%s\n" "$out" | grep -E "(warning|error):" -A3 || printf "%s\n" "$out" | tail -20
  echo "clang-tidy found problems in $2" >&2
  exit 1' || { echo "clang-tidy found problems" >&2; exit 1; }
