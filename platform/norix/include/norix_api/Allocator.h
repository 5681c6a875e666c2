#pragma once

#include <cstddef>

#include "norix_api/Export.h"

namespace norix_api {

// The SDK's allocator. allocate gives null when no memory is to be had; it never throws.
class NORIX_API Allocator {
public:
    static void* allocate(std::size_t size) noexcept;
    static void deallocate(void* pointer) noexcept;
};

}  // namespace norix_api
