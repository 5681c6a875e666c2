#pragma once

// A map for lookups on per-node and per-instance paths: one open-addressed table, no
// node per entry. Like norix_api::Map a lookup gives the value inserted first under a
// key; unlike it, it cannot be walked (its order is the hash's), so nothing written
// can come to depend on that order.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>

#include "norix_api/String.h"

namespace morvane {

template <class K>
using FlatHashOf = std::conditional_t<std::is_same_v<K, norix_api::String>, std::hash<K>, absl::Hash<K>>;

template <class K, class V>
class FlatMap {
public:
    // Keeps the value there is: the first inserted stays.
    void Insert(const K& key, V value) { map_.try_emplace(key, std::move(value)); }
    bool Get(const K& key, V& value) const
    {
        auto it = map_.find(key);
        if (it == map_.end()) return false;
        value = it->second;
        return true;
    }
    V* Find(const K& key)
    {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const
    {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    // The value under key, made when there is none.
    V& At(const K& key) { return map_[key]; }
    bool Contains(const K& key) const { return map_.contains(key); }
    std::size_t Count() const { return map_.size(); }
    void Clear() { map_.clear(); }

private:
    absl::flat_hash_map<K, V, FlatHashOf<K>> map_;
};

}  // namespace morvane
