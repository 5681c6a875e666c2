// norix_api::Map insert and lookup at growing sizes. "per_op" is the cost of one
// operation; it should grow like log n, not like n. The floor is the same work on the
// same keys in an open-addressed hash table (absl::flat_hash_map): "floor_per_op",
// and "x_floor" the ratio.

#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "bench/Measure.h"
#include "norix_api/Map.h"
#include "norix_api/String.h"

namespace {

// The seed is fixed, so a given n yields the same keys in every run, and a smaller set is the
// beginning of a larger one. Each key is "key-" and sixteen zero-padded hex digits: keys differ
// only after their fourth character, and they come in no sorted order.
std::vector<norix_api::String> Keys(size_t n)
{
    std::mt19937_64 rng(42);
    std::vector<norix_api::String> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) keys.push_back(norix_api::String::Format("key-%016llx", static_cast<unsigned long long>(rng())));
    return keys;
}

// Hashes with std::hash in place of absl's default, so a key type needs a std::hash
// specialisation.
template <class K>
using Floor = absl::flat_hash_map<K, int, std::hash<K>>;

// Prints ours and the floor per operation.
void Measure(benchmark::State& state, size_t ops, const std::function<void()>& ours, const std::function<void()>& floor)
{
    // The pair holds mean seconds per iteration, so ops must be the number of operations in one
    // call of ours and of floor: 0.002 s over 1000 keys gives a per_op of 2e-6 s.
    benchsupport::Pair p = benchsupport::InProcessPairs(state, ours, floor);
    state.counters["per_op"] = p.seconds / static_cast<double>(ops);
    state.counters["floor_per_op"] = p.floorSeconds / static_cast<double>(ops);
    state.counters["x_floor"] = p.seconds / p.floorSeconds;
}

void BM_MapInsertString(benchmark::State& state)
{
    auto keys = Keys(static_cast<size_t>(state.range(0)));
    Measure(
        state, keys.size(),
        [&] {
            // A new map in each call, so every insert pass starts empty; its destruction falls
            // within the timed work, as the floor's does.
            norix_api::Map<norix_api::String, int> m;
            for (size_t i = 0; i < keys.size(); ++i) m.Insert(keys[i], static_cast<int>(i));
            benchmark::DoNotOptimize(m);
        },
        [&] {
            Floor<norix_api::String> m;
            for (size_t i = 0; i < keys.size(); ++i) m.try_emplace(keys[i], static_cast<int>(i));
            benchmark::DoNotOptimize(m);
        });
}

void BM_MapLookupString(benchmark::State& state)
{
    auto keys = Keys(static_cast<size_t>(state.range(0)));
    norix_api::Map<norix_api::String, int> m;
    Floor<norix_api::String> f;
    // Both tables are filled before the timing starts and with the same keys, so the timed lookups
    // all look for keys that are present.
    for (size_t i = 0; i < keys.size(); ++i) {
        m.Insert(keys[i], static_cast<int>(i));
        f.try_emplace(keys[i], static_cast<int>(i));
    }
    Measure(
        state, keys.size(),
        [&] {
            for (const auto& k : keys) benchmark::DoNotOptimize(m.Find(k));
        },
        [&] {
            for (const auto& k : keys) benchmark::DoNotOptimize(f.find(k));
        });
}

void BM_MapInsertPointer(benchmark::State& state)
{
    size_t n = static_cast<size_t>(state.range(0));
    // The addresses of the elements are the keys: distinct, ascending and valid as long as the
    // vector is not resized.
    std::vector<int> objects(n);
    Measure(
        state, n,
        [&] {
            norix_api::Map<int*, int> m;
            for (size_t i = 0; i < n; ++i) m.Insert(&objects[i], 0);
            benchmark::DoNotOptimize(m);
        },
        [&] {
            Floor<int*> m;
            for (size_t i = 0; i < n; ++i) m.try_emplace(&objects[i], 0);
            benchmark::DoNotOptimize(m);
        });
}

}  // namespace

// From 1,000 to 1,000,000 keys log2 n goes from about 10 to 20, so logarithmic growth alone would
// double per_op, where linear growth would multiply it by 1000. The millisecond unit leaves the
// counters in seconds.
BENCHMARK(BM_MapInsertString)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLookupString)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapInsertPointer)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
