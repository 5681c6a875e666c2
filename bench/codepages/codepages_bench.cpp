// Every UTF-16 code unit through each code-page map, in order; "per_unit" is the
// time of one lookup. The stroking calls a map once per East Asian character drawn
// and once per fallback probe. The floor is the same answers read from a plain array
// of all 65,536 units: "floor_per_unit" and "x_floor".

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "codepages/CodePages.h"

namespace {

template <bool (*Map)(char16_t, int*)>
void BM_EveryUnit(benchmark::State& state)
{
    // The floor's array: the code of each unit, -1 where the map has none.
    std::vector<int> table(0x10000);
    for (unsigned u = 0; u < 0x10000; ++u) {
        int code = 0;
        table[u] = Map(static_cast<char16_t>(u), &code) ? code : -1;
    }
    double ours = 0, floor = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int found = 0;
        for (unsigned u = 0; u < 0x10000; ++u) {
            int code;
            found += Map(static_cast<char16_t>(u), &code);
            benchmark::DoNotOptimize(code);
        }
        benchmark::DoNotOptimize(found);
        auto t1 = std::chrono::steady_clock::now();
        found = 0;
        for (unsigned u = 0; u < 0x10000; ++u) {
            int code = table[u];
            found += code >= 0;
            benchmark::DoNotOptimize(code);
        }
        benchmark::DoNotOptimize(found);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t2 - t1).count();
    }
    const double units = 0x10000 * static_cast<double>(state.iterations());
    state.counters["per_unit"] = ours / units;
    state.counters["floor_per_unit"] = floor / units;
    state.counters["x_floor"] = ours / floor;
}

}  // namespace

BENCHMARK(BM_EveryUnit<morvane::MapToShiftJis>)->Name("MapToShiftJis");
BENCHMARK(BM_EveryUnit<morvane::MapToEucJp>)->Name("MapToEucJp");
BENCHMARK(BM_EveryUnit<morvane::MapToBig5>)->Name("MapToBig5");
BENCHMARK(BM_EveryUnit<morvane::MapToKsx1001>)->Name("MapToKsx1001");
BENCHMARK(BM_EveryUnit<morvane::MapToGb2312>)->Name("MapToGb2312");
