#!/usr/bin/env bash
# Builds the benchmarks (bench/) in a Release build of their own and runs them all,
# printing their figures.
#   scripts/bench.sh [NAME...]   run the named ones only (bench_writer ...)
# BUILD_DIR (build-bench), JOBS and BENCH_ARGS (passed to each, e.g.
# --benchmark_filter=Mesh) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLMXMLJT_BENCH=ON -DPLMXMLJT_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc 2>/dev/null || echo 4)}"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for b in "$build"/bin/bench_*; do [ -x "$b" ] && names+=("$(basename "$b")"); done
fi
failed=0
for name in "${names[@]}"; do
  echo "== $name"
  # shellcheck disable=SC2086
  "$build/bin/$name" ${BENCH_ARGS:-} || { echo "bench: $name FAILED"; failed=1; }
done
exit $failed
