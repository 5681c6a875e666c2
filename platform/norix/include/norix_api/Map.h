#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace norix_api {

// The SDK's map. Entries keep their insertion order, and loops walk that order.
// Lookups go through an index ordered by key (O(log n)). Equal keys are allowed:
// inserting a present key adds a second entry, and a lookup answers the first
// inserted one.
template <class K, class V, class Less = std::less<K>>
class Map {
    struct Node {
        V value;
        size_t slot;  // position in order_
    };
    using Index = std::multimap<K, Node, Less>;  // keeps equal keys in insertion order
    using Where = typename Index::iterator;

public:
    struct EntryRef {
        const K& key;
        V& value;
    };
    struct ConstEntryRef {
        const K& key;
        const V& value;
    };

    template <bool Const>
    class Iter {
        using MapT = std::conditional_t<Const, const Map, Map>;

    public:
        Iter(MapT* map, size_t pos) : map_(map), pos_(pos) { Skip(); }
        auto operator*() const
        {
            Where w = map_->order_[pos_].where;
            if constexpr (Const) return ConstEntryRef{w->first, w->second.value};
            else return EntryRef{w->first, w->second.value};
        }
        Iter& operator++() { ++pos_; Skip(); return *this; }
        bool operator==(const Iter& o) const { return pos_ == o.pos_; }

    private:
        void Skip() { while (pos_ < map_->order_.size() && !map_->order_[pos_].live) ++pos_; }
        MapT* map_;
        size_t pos_;
    };

    Map() = default;
    Map(const Map& other) { *this = other; }
    Map& operator=(const Map& other)
    {
        if (this != &other) {
            Clear();
            for (auto e : other) Insert(e.key, e.value);
        }
        return *this;
    }
    Map(Map&& other) noexcept { *this = std::move(other); }
    Map& operator=(Map&& other) noexcept
    {
        index_ = std::move(other.index_);
        order_ = std::move(other.order_);
        count_ = other.count_;
        other.Clear();
        return *this;
    }

    void Insert(const K& key, const V& value)
    {
        Where w = index_.emplace(key, Node{value, order_.size()});
        order_.push_back(Slot{w, true});
        ++count_;
    }

    // The value of the first inserted entry of key, or null.
    V* Find(const K& key)
    {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second.value;
    }
    const V* Find(const K& key) const
    {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second.value;
    }
    bool Get(const K& key, V& value) const
    {
        const V* v = Find(key);
        if (v) value = *v;
        return v != nullptr;
    }
    bool Contains(const K& key) const { return index_.find(key) != index_.end(); }
    size_t CountOf(const K& key) const { return index_.count(key); }

    // Sets the value of the first entry of key, or inserts one.
    void Set(const K& key, const V& value)
    {
        if (V* v = Find(key)) *v = value;
        else Insert(key, value);
    }

    // Removes the first inserted entry of key; false when there is none.
    bool Remove(const K& key)
    {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        order_[it->second.slot].live = false;
        index_.erase(it);
        --count_;
        if (order_.size() > 64 && count_ < order_.size() / 2) Compact();
        return true;
    }

    void Clear()
    {
        index_.clear();
        order_.clear();
        count_ = 0;
    }

    size_t Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

    Iter<false> begin() { return Iter<false>(this, 0); }
    Iter<false> end() { return Iter<false>(this, order_.size()); }
    Iter<true> begin() const { return Iter<true>(this, 0); }
    Iter<true> end() const { return Iter<true>(this, order_.size()); }

private:
    struct Slot {
        Where where;
        bool live;
    };

    void Compact()
    {
        std::vector<Slot> kept;
        kept.reserve(count_);
        for (const Slot& s : order_)
            if (s.live) {
                s.where->second.slot = kept.size();
                kept.push_back(s);
            }
        order_ = std::move(kept);
    }

    Index index_;
    std::vector<Slot> order_;
    size_t count_ = 0;
};

}  // namespace norix_api
