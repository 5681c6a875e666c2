#pragma once

// Records by object, for walks over a million objects that lie in memory in the order the
// walk meets them (a loaded document's arena, an imported tree). The records lie in the
// order they were made; each stretch of memory has a run of the records of the objects in
// it, sorted by address. A new record mostly goes at the end of the run at hand and a
// lookup soon after finds it as the newest of its run, and the stretches are few enough
// for their table to stay in cache: one hash table of every object would miss the cache
// on every probe. Any other order works too. Like FlatMap it cannot be walked. A
// reference to a record stays good until the next record is made.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

namespace morvane {

template <class R>
class AddressRecords {
public:
    AddressRecords() = default;
    // last_ points into runs_: a copy would point into the source's, a move forgets it.
    AddressRecords(const AddressRecords&) = delete;
    AddressRecords& operator=(const AddressRecords&) = delete;
    AddressRecords(AddressRecords&& other) noexcept
        : records_(std::move(other.records_)), runs_(std::move(other.runs_))
    {
        other.last_ = nullptr;
    }
    AddressRecords& operator=(AddressRecords&& other) noexcept
    {
        records_ = std::move(other.records_);
        runs_ = std::move(other.runs_);
        last_ = other.last_ = nullptr;
        return *this;
    }
    // The object's record, made when there is none.
    R& At(const void* object)
    {
        const auto key = reinterpret_cast<std::uintptr_t>(object);
        Run& run = RunOf(key);
        auto at = run.end();
        if (!run.empty() && key <= records_[run.back()].first) {
            if (records_[run.back()].first == key) return records_[run.back()].second;  // the newest
            at = Place(run, key);
            if (at != run.end() && records_[*at].first == key) return records_[*at].second;
        }
        // The record first, so that a failed insert leaves no place past the end.
        records_.emplace_back(key, R{});
        try {
            run.insert(at, static_cast<std::uint32_t>(records_.size() - 1));
        } catch (...) {
            records_.pop_back();
            throw;
        }
        return records_.back().second;
    }
    const R* Find(const void* object) const
    {
        const auto key = reinterpret_cast<std::uintptr_t>(object);
        const Run* run = nullptr;
        if (last_ && key >> kStretchBits == lastStretch_) {
            run = last_;
        } else {
            auto found = runs_.find(key >> kStretchBits);
            if (found == runs_.end()) return nullptr;
            run = &found->second;
        }
        if (run->empty() || key > records_[run->back()].first) return nullptr;
        if (records_[run->back()].first == key) return &records_[run->back()].second;
        auto at = Place(*run, key);
        return at != run->end() && records_[*at].first == key ? &records_[*at].second : nullptr;
    }
    R* Find(const void* object) { return const_cast<R*>(std::as_const(*this).Find(object)); }

private:
    static constexpr int kStretchBits = 16;
    using Run = std::vector<std::uint32_t>;  // places in records_
    template <class Q>
    auto Place(Q& run, std::uintptr_t key) const -> decltype(run.begin())
    {
        return std::lower_bound(run.begin(), run.end(), key,
                                [this](std::uint32_t at, std::uintptr_t k) { return records_[at].first < k; });
    }
    Run& RunOf(std::uintptr_t key)
    {
        const std::uintptr_t stretch = key >> kStretchBits;
        if (!last_ || stretch != lastStretch_) {
            last_ = &runs_[stretch];
            lastStretch_ = stretch;
        }
        return *last_;
    }
    std::vector<std::pair<std::uintptr_t, R>> records_;
    absl::flat_hash_map<std::uintptr_t, Run> runs_;
    Run* last_ = nullptr;  // the run of lastStretch_
    std::uintptr_t lastStretch_ = 0;
};

}  // namespace morvane
