#!/usr/bin/env bash
# The fuzz targets (tests/fuzz), built with clang's libFuzzer and sanitizers in a
# build folder of their own, each run for a bounded time, all at once.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   run (default 60 s; every target)
#   scripts/fuzz.sh seeds                   write the seed corpora again
# FUZZ_BUILD_DIR (build-fuzz), FUZZ_JOBS (targets at once, default all), JOBS (build jobs) and
# BUILD_LOCK (a file whose lock the build step holds, as in scripts/test.sh) may be set.
# Fails on any crash, leak, timeout, memory limit or sanitizer report; the input
# is left in $FUZZ_BUILD_DIR/fuzz-artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

targets_all=(plmxml_load_fuzz jt_import_fuzz kernel_receive_fuzz options_fuzz message_file_fuzz location_fuzz
             glyph_fonts_fuzz)

if [ "${1:-}" = seeds ]; then
  build=${BUILD_DIR:-build}
  cmake -S . -B "$build" -DPLMXMLJT_TESTS=ON >/dev/null
  cmake --build "$build" -j 8 --target make_seeds
  rm -rf tests/fuzz/corpus
  "$build/bin/make_seeds" tests/fuzz/corpus "$build/fuzz-seed-work"
  exit 0
fi

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${targets_all[@]}")
build=${FUZZ_BUILD_DIR:-build-fuzz}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DPLMXMLJT_FUZZ=ON -DPLMXMLJT_TESTS=OFF -DPLMXMLJT_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
locked=()
[ -z "${BUILD_LOCK:-}" ] || locked=(flock "$BUILD_LOCK")
"${locked[@]}" cmake --build "$build" -j "${JOBS:-$(nproc)}" --target fuzz_targets

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The readers of whole files take inputs large enough for deep structures.
declare -A max_len=([plmxml_load_fuzz]=1048576 [jt_import_fuzz]=1048576)

run() {
  local t=$1 work="$build/fuzz-corpus/$1" artifacts="$build/fuzz-artifacts/$1/"
  mkdir -p "$work" "$artifacts"
  local inputs=("$work" "tests/fuzz/corpus/$t")
  [ -d "tests/fuzz/regressions/$t" ] && inputs+=("tests/fuzz/regressions/$t")
  local limit=()
  [ -n "${max_len[$t]:-}" ] && limit=(-max_len="${max_len[$t]}")
  local rc=0
  "$build/bin/$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 "${limit[@]}" \
    -artifact_prefix="$artifacts" "${inputs[@]}" >"$build/fuzz-$t.log" 2>&1 || rc=$?
  echo $rc >"$build/fuzz-$t.rc"
}

for t in "${targets[@]}"; do
  rm -f "$build/fuzz-$t.rc"
  run "$t" &
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-${#targets[@]}}" ]; do sleep 1; done
done
wait

failed=0
for t in "${targets[@]}"; do
  if [ "$(cat "$build/fuzz-$t.rc" 2>/dev/null)" = 0 ]; then status=passed; else status=FAILED; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$t.log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $t $status after ${seconds}s, $runs executions"
  if [ $status = FAILED ]; then tail -n 60 "$build/fuzz-$t.log"; fi
done
exit $failed
