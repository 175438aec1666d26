# The test scripts' checks: `check <description> <command...>` runs a command
# that must succeed and counts it; `checks_passed <what>` prints the counts and
# fails if any check failed. Sourced, never run.
failures=0
passes=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passes=$((passes + 1))
  else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
checks_passed() {
  echo "$1: $passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
