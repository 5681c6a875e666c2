#pragma once

#include <cstdint>

#include "norix_api/Export.h"

namespace norix_api {

// One request to an adapter: an operation code and numbered slots of untyped
// pointers. A slot that was never set reads as null.
class NORIX_API PluginProcessData {
public:
    static constexpr int kSlotCount = 32;

    PluginProcessData() = default;
    ~PluginProcessData() = default;
    PluginProcessData(const PluginProcessData&) = delete;
    PluginProcessData& operator=(const PluginProcessData&) = delete;

    // False (and p null) for a slot number outside the block.
    bool Get(int slot, void*& p) const;
    bool Set(int slot, void* p);

    std::int32_t operation = 0;

private:
    void* slots_[kSlotCount] = {};
};

}  // namespace norix_api
