#pragma once

// Where the fields of each entity class lie, in the order the class visits them: the
// file codecs walk these tables instead of visiting every entity.

#include <cstddef>
#include <vector>

#include "tervex/Tvx.h"

struct TvxFieldSlot {
    const char* name;
    std::ptrdiff_t offset;  // from the entity's address
    const TvxFieldOps* ops;

    void* in(TvxEntity* e) const { return reinterpret_cast<char*>(e) + offset; }
    const void* in(const TvxEntity* e) const { return reinterpret_cast<const char*>(e) + offset; }
};

struct TvxClassFields {
    std::vector<TvxFieldSlot> slots;
    // The slots whose values may hold entities or kernel bodies.
    std::vector<TvxFieldSlot> holding;
};

// The fields of the entity's class (the same for every entity of the class).
const TvxClassFields& TvxFieldsOf(const TvxEntity* e);
