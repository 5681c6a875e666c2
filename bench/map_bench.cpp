// norix_api::Map insert and lookup at growing sizes. "per_op" is the cost of one
// operation; it should grow like log n, not like n.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "norix_api/Map.h"
#include "norix_api/String.h"

namespace {

std::vector<norix_api::String> Keys(size_t n)
{
    std::mt19937_64 rng(42);
    std::vector<norix_api::String> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) keys.push_back(norix_api::String::Format("key-%016llx", static_cast<unsigned long long>(rng())));
    return keys;
}

void PerOp(benchmark::State& state, size_t ops)
{
    state.counters["per_op"] = benchmark::Counter(static_cast<double>(ops),
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MapInsertString(benchmark::State& state)
{
    auto keys = Keys(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        norix_api::Map<norix_api::String, int> m;
        for (size_t i = 0; i < keys.size(); ++i) m.Insert(keys[i], static_cast<int>(i));
        benchmark::DoNotOptimize(m);
    }
    PerOp(state, keys.size());
}

void BM_MapLookupString(benchmark::State& state)
{
    auto keys = Keys(static_cast<size_t>(state.range(0)));
    norix_api::Map<norix_api::String, int> m;
    for (size_t i = 0; i < keys.size(); ++i) m.Insert(keys[i], static_cast<int>(i));
    for (auto _ : state)
        for (const auto& k : keys) benchmark::DoNotOptimize(m.Find(k));
    PerOp(state, keys.size());
}

void BM_MapInsertPointer(benchmark::State& state)
{
    size_t n = static_cast<size_t>(state.range(0));
    std::vector<int> objects(n);
    for (auto _ : state) {
        norix_api::Map<int*, int> m;
        for (size_t i = 0; i < n; ++i) m.Insert(&objects[i], 0);
        benchmark::DoNotOptimize(m);
    }
    PerOp(state, n);
}

}  // namespace

BENCHMARK(BM_MapInsertString)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLookupString)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapInsertPointer)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
