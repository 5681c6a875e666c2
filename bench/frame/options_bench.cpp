// The option set of an operation: building it (up to three times a write) and
// looking options up (the writers do so per node and per annotation).

#include <benchmark/benchmark.h>

#include "frame/OptionTable.h"

namespace {

void BM_BuildOptions(benchmark::State& state)
{
    norix_api::Configuration config;
    config.Set("adapters/JT/Tervex/exporter/NumLODs", "3");
    config.Set("adapters/JT/Tervex/exporter/LOD/1/Chordal", "0.5");
    config.Set("adapters/JT/export/Units", "MILLIMETERS");
    for (auto _ : state) {
        morvane::ConfigOptionSet set;
        morvane::BuildOptions(&set, &config);
        benchmark::DoNotOptimize(set.Count());
    }
}

void BM_FindOption(benchmark::State& state)
{
    morvane::ConfigOptionSet set;
    morvane::BuildOptions(&set, nullptr);
    const norix_api::String keys[] = {"adapters/JT/general/HiddenPropertyString",
                                      "adapters/JT/Tervex/exporter/GenerateSTT", "adapters/JT/import/ConvertRefSets"};
    for (auto _ : state)
        for (const auto& key : keys) benchmark::DoNotOptimize(morvane::FindOption(&set, key));
    state.counters["per_lookup"] = benchmark::Counter(
        std::size(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_BuildOptions);
BENCHMARK(BM_FindOption);
