#!/usr/bin/env bash
# Builds the system and its tests and runs the whole test suite, with warnings as
# errors. BUILD_DIR, CMAKE_ARGS and JOBS may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
# shellcheck disable=SC2086
cmake -S . -B "$build" -DPLMXMLJT_TESTS=ON -DPLMXMLJT_WERROR=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
