// Every UTF-16 code unit through each code-page map, in order; "per_unit" is the
// time of one lookup. The stroking calls a map once per East Asian character drawn
// and once per fallback probe.

#include <benchmark/benchmark.h>

#include "codepages/CodePages.h"

namespace {

template <bool (*Map)(char16_t, int*)>
void BM_EveryUnit(benchmark::State& state)
{
    for (auto _ : state) {
        int found = 0;
        for (unsigned u = 0; u < 0x10000; ++u) {
            int code;
            found += Map(static_cast<char16_t>(u), &code);
            benchmark::DoNotOptimize(code);
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["per_unit"] = benchmark::Counter(
        0x10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_EveryUnit<morvane::MapToShiftJis>)->Name("MapToShiftJis");
BENCHMARK(BM_EveryUnit<morvane::MapToEucJp>)->Name("MapToEucJp");
BENCHMARK(BM_EveryUnit<morvane::MapToBig5>)->Name("MapToBig5");
BENCHMARK(BM_EveryUnit<morvane::MapToKsx1001>)->Name("MapToKsx1001");
BENCHMARK(BM_EveryUnit<morvane::MapToGb2312>)->Name("MapToGb2312");
