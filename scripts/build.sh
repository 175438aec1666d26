#!/usr/bin/env bash
# Builds everything: the web client, the desktop host (with its test build that
# WebKitWebDriver can drive), the reference service and the C++ tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build/cmake -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMIRO_BUILD_AUTOMATION_HOST=ON >/dev/null
cmake --build build/cmake -j "$(nproc)"
