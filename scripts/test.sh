#!/usr/bin/env bash
# Builds everything, runs the linters (ESLint with the client's import
# boundaries, Prettier, clang-format, clang-tidy) and then every test:
# TypeScript checks, C++ tests (CTest), client unit tests (Vitest), end-to-end
# runs in Chromium against the reference service, the real host under Xvfb,
# whole user journeys in the real window, and
# a bounded fuzzing run of the host's message decoders and the service's router. Stops at the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step's time, listed when the run ends, whether it passed or not.
timings=()
step_name=""
step_started=$SECONDS
close_step() {
  [ -n "$step_name" ] && timings+=("$(printf '%5ds  %s' $((SECONDS - step_started)) "$step_name")")
  step_name=""
}
list_timings() {
  close_step
  printf '\n'
  printf '%s\n' "${timings[@]}"
  printf '%5ds  in all\n' "$SECONDS"
}
trap list_timings EXIT
step() {
  close_step
  step_name="$*"
  step_started=$SECONDS
  printf '\n== %s\n' "$*"
}

step "Build (set-up, client, host, service, C++ tests)"
bash scripts/build.sh

step "Lint: ESLint and Prettier"
npm run --silent lint

step "Lint: clang-format and clang-tidy"
bash scripts/lint-cpp.sh

step "TypeScript"
npm run --silent typecheck

step "C++ tests"
ctest --test-dir build/cmake --output-on-failure -j 2

step "Windows build (MinGW-w64)"
bash scripts/build-windows.sh

step "Windows tests (Wine, under Xvfb)"
xvfb-run -a bash scripts/test-windows.sh

step "Client unit tests"
npx vitest run

step "End-to-end tests (Chromium, reference service)"
npm run --silent build:e2e -- --logLevel warn
npx vitest run --config vitest.e2e.config.ts

step "Host tests (Xvfb)"
npx vitest run --config vitest.host.config.ts

step "Journeys in the real window (Xvfb, WebKitWebDriver, reference service)"
npm run --silent test:journeys

step "Fuzzing the host's decoders and the service's request handling (bounded)"
FUZZ_SECONDS=${FUZZ_SECONDS:-10} bash host/fuzz/run.sh
FUZZ_SECONDS=${FUZZ_SECONDS:-10} bash service/fuzz/build.sh

echo
echo "All test suites passed."
