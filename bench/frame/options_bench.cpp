// The option set of an operation: building it (up to three times a write) and
// looking options up (the writers do so per node and per annotation). The floors are
// the same keys and texts put into and looked up in an open-addressed hash table
// (absl::flat_hash_map): "floor_ns" and "x_floor".

#include <benchmark/benchmark.h>

#include <functional>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "bench/Measure.h"
#include "frame/OptionTable.h"

namespace {

using Table = absl::flat_hash_map<norix_api::String, norix_api::String, std::hash<norix_api::String>>;

void Measure(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& floor)
{
    benchsupport::Pair p = benchsupport::InProcessPairs(state, ours, floor);
    state.counters["floor_ns"] = p.floorSeconds * 1e9;
    state.counters["x_floor"] = p.seconds / p.floorSeconds;
}

norix_api::Configuration SomeConfiguration()
{
    norix_api::Configuration config;
    config.Set("adapters/JT/Tervex/exporter/NumLODs", "3");
    config.Set("adapters/JT/Tervex/exporter/LOD/1/Chordal", "0.5");
    config.Set("adapters/JT/export/Units", "MILLIMETERS");
    return config;
}

// Every key of the built set with its text.
std::vector<std::pair<norix_api::String, norix_api::String>> Entries(const norix_api::Configuration& config)
{
    morvane::ConfigOptionSet set;
    morvane::BuildOptions(&set, &config);
    std::vector<std::pair<norix_api::String, norix_api::String>> entries;
    for (size_t i = 0; i < set.Count(); ++i) entries.emplace_back(set[i]->GetKey(), set[i]->GetString());
    return entries;
}

void BM_BuildOptions(benchmark::State& state)
{
    const norix_api::Configuration config = SomeConfiguration();
    const auto entries = Entries(config);
    Measure(
        state,
        [&] {
            morvane::ConfigOptionSet set;
            morvane::BuildOptions(&set, &config);
            benchmark::DoNotOptimize(set.Count());
        },
        [&] {
            Table table;
            for (const auto& [key, text] : entries) table.try_emplace(key, text);
            benchmark::DoNotOptimize(table.size());
        });
}

void BM_FindOption(benchmark::State& state)
{
    constexpr int kRounds = 1000;  // lookups are short: timed a thousand rounds at a time
    morvane::ConfigOptionSet set;
    morvane::BuildOptions(&set, nullptr);
    Table table;
    for (const auto& [key, text] : Entries(norix_api::Configuration())) table.try_emplace(key, text);
    const norix_api::String keys[] = {"adapters/JT/general/HiddenPropertyString",
                                      "adapters/JT/Tervex/exporter/GenerateSTT", "adapters/JT/import/ConvertRefSets"};
    Measure(
        state,
        [&] {
            for (int r = 0; r < kRounds; ++r)
                for (const auto& key : keys) benchmark::DoNotOptimize(morvane::FindOption(&set, key));
        },
        [&] {
            for (int r = 0; r < kRounds; ++r)
                for (const auto& key : keys) benchmark::DoNotOptimize(table.find(key));
        });
    state.counters["per_lookup"] = benchmark::Counter(
        double(kRounds * std::size(keys)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_BuildOptions);
BENCHMARK(BM_FindOption);
