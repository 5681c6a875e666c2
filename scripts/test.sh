#!/usr/bin/env bash
# Builds the system and its tests and runs the whole test suite, with warnings as
# errors. BUILD_DIR, CMAKE_ARGS and JOBS may be set; BUILD_LOCK names a file whose
# lock the build step holds, so that runs side by side (.ci/run) build one at a time
# and test while another builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
locked=()
[ -z "${BUILD_LOCK:-}" ] || locked=(flock "$BUILD_LOCK")
# shellcheck disable=SC2086
cmake -S . -B "$build" -DPLMXMLJT_TESTS=ON -DPLMXMLJT_WERROR=ON ${CMAKE_ARGS:-} >/dev/null
"${locked[@]}" cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
