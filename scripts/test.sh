#!/usr/bin/env bash
# Builds everything, runs the linters (ESLint with the client's import
# boundaries, Prettier, clang-format, clang-tidy), builds the packages and then
# runs every test: TypeScript checks, C++ tests (CTest), the Debian package
# installed on this machine and upgraded through its signed apt repository,
# the Windows installer under Wine, client unit
# tests (Vitest), end-to-end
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
  # What still runs in the background ends with the run.
  kill $(jobs -p) 2>/dev/null || true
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

# The fuzzers build (clang with sanitizers) in the background from here on, at
# a lower priority: the linters, the type check and the package tests leave a
# core free much of the time. The fuzzing step at the end runs them.
fuzz_log=build/logs/fuzz-build.log
mkdir -p build/logs
(
  set -e
  renice -n 10 -p "$BASHPID" >/dev/null
  source host/fuzz/build.sh
  build_host_fuzz_targets
  bash service/fuzz/build.sh
) >"$fuzz_log" 2>&1 &
fuzz_pid=$!

step "Lint: ESLint and Prettier"
npm run --silent lint

step "Lint: clang-format"
bash scripts/lint-cpp.sh --format

# clang-tidy reads the development build's compile database and needs nothing
# the release builds make, so it runs beside them; its findings stop the run
# before any test.
step "Packages (release builds), with clang-tidy beside them"
tidy_log=build/logs/clang-tidy.log
bash scripts/lint-cpp.sh --tidy >"$tidy_log" 2>&1 &
tidy_pid=$!
bash scripts/package.sh
tidy_status=0
wait "$tidy_pid" || tidy_status=$?
cat "$tidy_log"
[ "$tidy_status" -eq 0 ]

step "TypeScript"
npm run --silent typecheck

step "C++ tests"
ctest --test-dir build/cmake --output-on-failure -j 2

version=$(cat VERSION)

step "Debian package: checks, install, start, link, removal (Xvfb)"
xvfb-run -a bash scripts/test-debian-package.sh "build/packages/tamiro_${version}_amd64.deb"

step "Updates through apt: signed repository on loopback, upgrade while running, refusals (Xvfb)"
xvfb-run -a bash scripts/test-apt-updates.sh

step "Windows tests and the installer (Wine, under Xvfb)"
xvfb-run -a bash scripts/test-windows.sh
xvfb-run -a bash scripts/test-windows-installer.sh "build/packages/tamiro-${version}-setup-x64.exe"

step "Fuzzers' build (begun after the build)"
wait "$fuzz_pid" || { cat "$fuzz_log"; exit 1; }

# Vitest takes one worker less than the cores by default: one on two cores.
step "Client unit tests"
npx vitest run --maxWorkers="$(nproc)"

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
