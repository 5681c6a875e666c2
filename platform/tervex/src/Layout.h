#pragma once

// Where the fields of each entity class lie, in the order the class visits them: the
// file codecs walk these tables instead of visiting every entity.

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "tervex/Tvx.h"

// A block holder is one pointer to the block, whatever the block's type: the codecs read
// it in place rather than through the group's call.
static_assert(sizeof(TvxRareFields<TvxRareGroup, true>) == sizeof(void*) &&
              std::is_standard_layout_v<TvxRareFields<TvxRareGroup, true>>);
inline const void* TvxRareBlockAt(const void* holder)
{
    const void* block;
    std::memcpy(&block, holder, sizeof block);
    return block;
}

struct TvxFieldSlot {
    const char* name;
    // From the entity's address, or for a rarely set field from its block's.
    std::ptrdiff_t offset;
    const TvxFieldOps* ops;
    // A rarely set field's block: its holder's offset from the entity's address.
    const TvxRareGroup* group = nullptr;
    std::ptrdiff_t holder = 0;
    // How many slots right after this one lie in the same block: when the block was
    // never made, none of them is set.
    size_t sameBlock = 0;

    // The field to write (its block made if need be).
    void* write(TvxEntity* e) const
    {
        char* base = reinterpret_cast<char*>(e);
        if (group) base = static_cast<char*>(group->made(base + holder));
        return base + offset;
    }
    // The field if it has a place yet, else null (a field of a block not made is unset:
    // what reads fields asks most entities for rarely set fields they never made).
    const void* existing(const TvxEntity* e) const
    {
        const char* base = reinterpret_cast<const char*>(e);
        if (group) base = static_cast<const char*>(TvxRareBlockAt(base + holder));
        return base ? base + offset : nullptr;
    }
    void* existing(TvxEntity* e) const
    {
        return const_cast<void*>(existing(static_cast<const TvxEntity*>(e)));
    }
};

struct TvxClassFields {
    std::vector<TvxFieldSlot> slots;
    // The slots whose values may hold entities or kernel bodies.
    std::vector<TvxFieldSlot> holding;
};

// The fields of the entity's class (the same for every entity of the class).
const TvxClassFields& TvxFieldsOf(const TvxEntity* e);
