#pragma once

// Records by object, for walks over a million objects that lie in memory in the order the
// walk meets them (a loaded document's arena, an imported tree). The records lie in one
// array in the order they were made (one block, which goes back whole when the records
// go); each stretch of memory has a run of the records of the objects in it, sorted by
// address: the objects' places in the stretch and the records' places, side by side. A new record mostly goes at the end of the run at hand
// and a lookup soon after finds it as the newest of its run, and the stretches are few
// enough for their table to stay in cache: one hash table of every object would miss the
// cache on every probe. Any other order works too. Like FlatMap it cannot be walked. A
// reference to a record stays good until the next record is made. A stretch is
// 2^StretchBits bytes: records of objects made in a block of memory of their own go at
// the end of their run when the stretch is no larger than such a block.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

namespace morvane {

template <class R, int StretchBits = 16>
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
        const Offset offset = OffsetOf(key);
        Run& run = RunOf(key);
        size_t at = run.offsets.size();
        if (!run.offsets.empty() && offset <= run.offsets.back()) {
            if (run.offsets.back() == offset) return records_[run.places.back()];  // the newest
            at = Place(run, offset);
            if (at != run.offsets.size() && run.offsets[at] == offset) return records_[run.places[at]];
        }
        // The record first, so that a failed insert leaves no place past the end.
        records_.emplace_back();
        try {
            run.offsets.insert(run.offsets.begin() + static_cast<std::ptrdiff_t>(at), offset);
            try {
                run.places.insert(run.places.begin() + static_cast<std::ptrdiff_t>(at),
                                  static_cast<std::uint32_t>(records_.size() - 1));
            } catch (...) {
                run.offsets.erase(run.offsets.begin() + static_cast<std::ptrdiff_t>(at));
                throw;
            }
        } catch (...) {
            records_.pop_back();
            throw;
        }
        return records_.back();
    }
    const R* Find(const void* object) const
    {
        const auto key = reinterpret_cast<std::uintptr_t>(object);
        const Offset offset = OffsetOf(key);
        const Run* run = nullptr;
        if (last_ && key >> kStretchBits == lastStretch_) {
            run = last_;
        } else {
            auto found = runs_.find(key >> kStretchBits);
            if (found == runs_.end()) return nullptr;
            run = &found->second;
        }
        if (run->offsets.empty() || offset > run->offsets.back()) return nullptr;
        if (run->offsets.back() == offset) return &records_[run->places.back()];
        size_t at = Place(*run, offset);
        return at != run->offsets.size() && run->offsets[at] == offset ? &records_[run->places[at]] : nullptr;
    }
    R* Find(const void* object) { return const_cast<R*>(std::as_const(*this).Find(object)); }
    // The records made so far: while it stays, so do the references handed out, unless a
    // record failed to be made (an exception out of At may have moved them all).
    std::size_t Count() const { return records_.size(); }

private:
    static constexpr int kStretchBits = StretchBits;
    using Offset = std::uint16_t;  // the object's place in its stretch
    static_assert(kStretchBits > 0 && kStretchBits <= 16);
    // Two columns sorted by offset: the offsets searched alone, the places in records_.
    struct Run {
        std::vector<Offset> offsets;
        std::vector<std::uint32_t> places;
    };
    static Offset OffsetOf(std::uintptr_t key) { return static_cast<Offset>(key & ((1u << kStretchBits) - 1)); }
    static size_t Place(const Run& run, Offset offset)
    {
        return static_cast<size_t>(std::lower_bound(run.offsets.begin(), run.offsets.end(), offset) -
                                   run.offsets.begin());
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
    std::vector<R> records_;
    absl::flat_hash_map<std::uintptr_t, Run> runs_;
    Run* last_ = nullptr;  // the run of lastStretch_
    std::uintptr_t lastStretch_ = 0;
};

}  // namespace morvane
